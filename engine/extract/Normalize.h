#pragma once
// Local contrast normalisation: removes uneven pressure and illumination before any later stage.
#include "extract/Plane.h"

namespace fp {

struct BlockContrast {
    Plane<float> mean;   // grey mean of each block's neighbourhood
    Plane<float> stddev; // grey standard deviation of the same neighbourhood
    // Mean of the blocks' own standard deviations over the same neighbourhood: the ridge contrast
    // without the step between a dark print and a light background, which inflates `stddev`.
    Plane<float> ridgeSpread;
};

struct Normalized {
    Plane<float> plane;      // ridges positive, about zero mean and unit variance everywhere
    BlockContrast contrast;  // per block, in grey levels of the source
};

void normalize(const Plane<float>& grey, Normalized& out);

} // namespace fp

#pragma once
// Contextual filtering: each block is convolved with the even Gabor kernel tuned to its ridge
// orientation and period, which joins broken ridges, separates bridged ones and flattens noise.
#include "extract/OrientationField.h"

#include <cstdint>

namespace fp {

// Ridges positive, valleys negative; 0 outside the print.
Plane<float> enhanceRidges(const Plane<float>& normalized, const OrientationField& field,
                           const Plane<float>& period, const Plane<std::uint8_t>& mask);

} // namespace fp

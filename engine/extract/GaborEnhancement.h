#pragma once
// Contextual filtering: each block is convolved with the even Gabor kernel tuned to its ridge
// orientation and period, which joins broken ridges, separates bridged ones and flattens noise.
#include "extract/OrientationField.h"

#include <cstdint>

namespace fp {

// The normalised image with zeros around it, as the filter reads it: whole blocks plus the
// kernel's reach on every side. Made once, filtered by every pass.
struct PaddedImage {
    Plane<float> plane;
    int width = 0;  // the image's own size
    int height = 0;
};
void padForEnhancement(const Plane<float>& normalized, int blockCols, int blockRows, PaddedImage& out);

// Ridges positive, valleys negative; 0 outside the print. `out` takes the image's size.
void enhanceRidges(const PaddedImage& image, const OrientationField& field, const Plane<float>& period,
                   const Plane<std::uint8_t>& mask, Plane<float>& out);

} // namespace fp

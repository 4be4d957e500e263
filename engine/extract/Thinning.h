#pragma once
// Binarisation of the enhanced image and thinning of its ridges to one-pixel centre lines.
#include "extract/Skeleton.h"

namespace fp {

// Ridge pixels are those the enhancement made positive inside the print's blocks.
Skeleton thinRidges(const Plane<float>& enhanced, const Plane<std::uint8_t>& blockMask);

} // namespace fp

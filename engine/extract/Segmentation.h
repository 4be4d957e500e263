#pragma once
// Which blocks hold the print: enough contrast and a consistent ridge direction, as one solid region.
#include "extract/Normalize.h"
#include "extract/OrientationField.h"

#include <cstdint>

namespace fp {

// 1 = print, 0 = background, per block.
Plane<std::uint8_t> segmentPrint(const BlockContrast& contrast, const OrientationField& field);

// The print as one region: speckles and pinholes voted away, small gaps closed, the largest region
// kept, with its holes filled when asked.
Plane<std::uint8_t> solidRegion(Plane<std::uint8_t> mask, bool fillHoles);

// The print blocks where the ridge filter found ridges: the share of a block's signal (over its 3 x 3
// print neighbourhood) that passed the filter tuned to its own direction and period, against the
// same share in the print's best-ridged blocks. Ridges keep most of their energy; noise, smudges,
// wet blotches and the sensor's own texture lose most of theirs. `normalized` and `filtered` are
// the working image before and after the filter.
Plane<std::uint8_t> keepFilteredRidges(const Plane<std::uint8_t>& mask, const Plane<float>& normalized,
                                       const Plane<float>& filtered);

// Number of print blocks.
int countForeground(const Plane<std::uint8_t>& mask);

} // namespace fp

#pragma once
// Which blocks hold the print: enough contrast and a consistent ridge direction, as one solid region.
#include "extract/Normalize.h"
#include "extract/OrientationField.h"

#include <cstdint>

namespace fp {

// 1 = print, 0 = background, per block.
Plane<std::uint8_t> segmentPrint(const BlockContrast& contrast, const OrientationField& field);

// Number of print blocks.
int countForeground(const Plane<std::uint8_t>& mask);

} // namespace fp

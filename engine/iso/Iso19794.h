#pragma once
// Exchange of minutiae with other systems: ISO/IEC 19794-2:2005 finger minutiae records.
#include "core/Features.h"
#include "core/Result.h"

#include <cstdint>
#include <span>
#include <vector>

namespace fp {

// Reads the first finger view of a record. Anything truncated, inconsistent or not such a record is
// an error value; bytes beyond the stated record length are ignored.
Result<Features> importIso19794(std::span<const std::uint8_t> bytes);

// Writes one finger view. Coordinates are clamped to the 14-bit range the format allows and angles
// are quantised to 256 steps per turn, so an import gives the minutiae back within 1.4 degrees.
std::vector<std::uint8_t> exportIso19794(const Features& features);

} // namespace fp

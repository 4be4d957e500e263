#pragma once
// How much to trust each minutia and the impression as a whole.
#include "extract/MinutiaeFilter.h"

#include <cstdint>

namespace fp {

// 0..100 from the local ridge coherence and the distance to the print's edge.
std::uint8_t minutiaQuality(const Candidate& c, const FilterContext& context);

// 0..100: how much clean ridge area the impression offers; 0 when there is no usable print.
int imageQuality(const OrientationField& field, const Plane<std::uint8_t>& blockMask);

} // namespace fp

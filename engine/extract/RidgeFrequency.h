#pragma once
// Local ridge period (pixels between ridge centres at the working resolution) per block.
#include "extract/OrientationField.h"

#include <cstdint>

namespace fp {

inline constexpr float kMinRidgePeriod = 5.0f;
inline constexpr float kMaxRidgePeriod = 15.0f;

// Measured on a grey-level profile across the ridges, then filled in and smoothed over the print.
Plane<float> estimateRidgePeriod(const Plane<float>& normalized, const OrientationField& field,
                                 const Plane<std::uint8_t>& mask);
// The same read twice, on the grey image and on its filtered ridges (the same size, 0 outside the
// print): where both show regular ridges, their mean weighted by how evenly each one's ridges are
// spaced; where only the grey image does, its reading; where it shows none, the filtered ridges alone
// do not count.
Plane<float> estimateRidgePeriod(const Plane<float>& normalized, const Plane<float>& filtered,
                                 const OrientationField& field, const Plane<std::uint8_t>& mask);

} // namespace fp

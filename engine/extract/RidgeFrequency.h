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
// The same read twice, on the grey image and on its filtered ridges (0 outside the print): the mean of
// both readings where both show regular ridges, else whichever does.
Plane<float> estimateRidgePeriod(const Plane<float>& normalized, const Plane<float>& filtered,
                                 const OrientationField& field, const Plane<std::uint8_t>& mask);

} // namespace fp

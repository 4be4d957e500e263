#pragma once
// The cylinders' geometry and the tables their cells are summed from, shared by the full templates and
// the gallery's codes: both must compute the same floats in the same way, or a code would disagree with
// the cylinder it samples.
#include "match/CylinderParams.h"

#include <array>
#include <numbers>
#include <vector>

namespace fp::mcc {

inline constexpr double kTwoPi = 2.0 * std::numbers::pi;
inline constexpr double kCellSize = 2.0 * kRadius / kSpatialCells;
inline constexpr double kAngularStep = kTwoPi / kAngularCells;
inline constexpr double kReach = 3.0 * kSigmaS; // a neighbour further than this from a cell adds nothing
inline constexpr double kReach2 = kReach * kReach;
inline constexpr double kSpatialStepsPerPixel2 = 4.0;
inline constexpr int kDirectionSteps = 1024;

// a - b brought into [-pi, pi).
double wrappedDiff(double a, double b);

// Share of a neighbour's direction mass that falls into each angular layer (six used, two zero pads
// for vector code), by its direction relative to the cylinder's minutia, from a table of 1,024 steps.
struct alignas(32) LayerWeights : std::array<float, 8> {};
const LayerWeights& directionWeightsFor(double relativeAngle);

// The spatial contribution by squared distance, in quarter-pixel-squared steps up to kReach2.
const std::vector<float>& spatialTable();

} // namespace fp::mcc

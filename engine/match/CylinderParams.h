#pragma once
// Geometry of the local minutia descriptors (cylinders) and of their consolidation, in 500 dpi pixels.
// Values follow the published Minutia Cylinder-Code study (Cappelli, Ferrara & Maltoni, 2010), adjusted
// where our own measurements on real prints said so.
#include <numbers>

namespace fp::mcc {

inline constexpr int kSpatialCells = 16;                    // cells along each side of the base square
inline constexpr int kAngularCells = 6;                     // layers of direction difference
inline constexpr double kRadius = 70.0;                     // cylinder radius
inline constexpr double kSigmaS = 7.0;                      // spatial spread of a neighbour's contribution (published: 28/3)
inline constexpr double kSigmaD = 2.0 * std::numbers::pi / 12.0; // directional spread (published: 2pi/9)
inline constexpr double kCellOnThreshold = 0.0075;          // contribution sum that sets a cell's bit (published: 0.01)
inline constexpr double kHullMargin = 50.0;                 // the print's area = minutiae hull grown by this
inline constexpr double kMinValidCellShare = 0.60;          // of the cells inside the radius (published: 0.75)
inline constexpr int kMinNeighbours = 2;                    // within radius + 3 sigma
inline constexpr double kMinMatchableShare = 0.55;          // of all cells, valid in both, to compare two cylinders (published: 0.60)

inline constexpr int kSpatialWords = kSpatialCells * kSpatialCells / 64; // one layer as 64-bit words
inline constexpr int kCylinderWords = kSpatialWords * kAngularCells;
static_assert(kSpatialCells * kSpatialCells % 64 == 0, "a layer must fill whole words");

// Consolidation (local similarity sort with relaxation).
inline constexpr int kMinPairs = 4;
inline constexpr int kMaxPairs = 10;           // published: 12
inline constexpr double kPairsMu = 20.0;
inline constexpr double kPairsTau = 0.4;
inline constexpr int kRelaxIterations = 4;    // published: 5
inline constexpr double kRelaxWeight = 0.5;
// A pair's support is averaged over the other pairs, but over at most this many: beyond the size of
// the prints the published setting had in mind, further pairs lie out of any pair's reach and only
// dilute the support of those that agree (a large or wet print with a hundred minutiae would
// otherwise score its true mate low).
inline constexpr int kMaxSupportPairs = 50;
inline constexpr double kDistMu = 5.0, kDistTau = -8.0 / 5.0;
inline constexpr double kDirMu = std::numbers::pi / 12, kDirTau = -30.0;
inline constexpr double kRadialMu = std::numbers::pi / 12, kRadialTau = -30.0;

} // namespace fp::mcc

#pragma once
// A one-pixel-wide ridge skeleton and the walks along it that detection and filtering share.
#include "extract/Plane.h"

#include <array>
#include <cstdint>

namespace fp {

// Neighbours in ring order N, NE, E, SE, S, SW, W, NW (y down).
inline constexpr std::array<int, 8> kRingDx = {0, 1, 1, 1, 0, -1, -1, -1};
inline constexpr std::array<int, 8> kRingDy = {-1, -1, 0, 1, 1, 1, 0, -1};

// The skeleton carries a zero border of one pixel so neighbour reads never leave it.
struct Skeleton {
    Plane<std::uint8_t> pixels; // 1 = ridge centre line; coordinates offset by one from the image

    bool on(int x, int y) const { return pixels.at(x + 1, y + 1) != 0; }
    // Bit i set when ring neighbour i is on.
    unsigned ring(int x, int y) const;
};

// Crossing number of a ring code: 1 = line end, 2 = line, 3 = fork.
int crossingNumber(unsigned ring);
int neighbourCount(unsigned ring);

enum class WalkEnd { Limit, LineEnd, Junction, Lost };

struct Walk {
    int x = 0, y = 0;  // where the walk stopped
    int steps = 0;
    WalkEnd end = WalkEnd::Limit;
};

// Follows the line from (x, y) through neighbour `firstDir` for at most maxSteps pixels.
Walk walkRidge(const Skeleton& skeleton, int x, int y, int firstDir, int maxSteps);

} // namespace fp

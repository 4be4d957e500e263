/*
 * Reads a pixel's eight skeleton neighbours as a ring bit code, counts the on runs round that
 * ring, and follows a ridge line pixel by pixel until it ends, forks, hits the step limit or finds
 * no way on. `ring` feeds `crossingNumber` and `neighbourCount`, which `walkRidge` checks at every
 * pixel it reaches.
 */
#include "extract/Skeleton.h"

#include <bit>
#include <cstdlib>

namespace fp {

unsigned Skeleton::ring(int x, int y) const
{
    unsigned code = 0;
    for (int i = 0; i < 8; ++i)
        if (pixels.at(x + 1 + kRingDx[static_cast<std::size_t>(i)], y + 1 + kRingDy[static_cast<std::size_t>(i)]))
            code |= 1u << i;
    return code;
}

int crossingNumber(unsigned ring)
{
    int transitions = 0;
    for (int i = 0; i < 8; ++i) {
        const unsigned a = (ring >> i) & 1u;
        const unsigned b = (ring >> ((i + 1) & 7)) & 1u;
        transitions += a != b ? 1 : 0;
    }
    // Each run of on neighbours adds one rise and one fall, so halving counts runs. N and S on
    // gives 4 changes, so the number is 2.
    return transitions / 2;
}

int neighbourCount(unsigned ring) { return std::popcount(ring); }

Walk walkRidge(const Skeleton& skeleton, int x, int y, int firstDir, int maxSteps)
{
    Walk walk;
    int px = x, py = y;
    int cx = x + kRingDx[static_cast<std::size_t>(firstDir)];
    int cy = y + kRingDy[static_cast<std::size_t>(firstDir)];
    int ppx = px, ppy = py; // the pixel before the previous one, to skip corner shortcuts
    // The step into `firstDir` already counts as one.
    walk.steps = 1;
    while (true) {
        walk.x = cx;
        walk.y = cy;
        const unsigned code = skeleton.ring(cx, cy);
        const int cn = crossingNumber(code);
        // One run of at most two neighbours, such as N and NE, means no further pixel continues
        // the line.
        if (cn == 1 && neighbourCount(code) <= 2) {
            walk.end = WalkEnd::LineEnd;
            return walk;
        }
        if (cn >= 3) {
            walk.end = WalkEnd::Junction;
            return walk;
        }
        if (walk.steps >= maxSteps) {
            walk.end = WalkEnd::Limit;
            return walk;
        }
        // Next: a neighbour that is neither where we came from nor adjacent to it.
        int next = -1;
        for (int i = 0; i < 8; ++i) {
            if (!((code >> i) & 1u))
                continue;
            const int nx = cx + kRingDx[static_cast<std::size_t>(i)];
            const int ny = cy + kRingDy[static_cast<std::size_t>(i)];
            if ((nx == px && ny == py) || (nx == ppx && ny == ppy))
                continue;
            // On a staircase the pixel diagonal to the previous one also touches the current one;
            // skipping it stops the walk from stepping back.
            if (std::abs(nx - px) <= 1 && std::abs(ny - py) <= 1)
                continue;
            // A second candidate means the line branches here, even with a crossing number below
            // 3.
            if (next >= 0) {
                walk.end = WalkEnd::Junction;
                return walk;
            }
            next = i;
        }
        if (next < 0) {
            walk.end = WalkEnd::Lost;
            return walk;
        }
        ppx = px;
        ppy = py;
        px = cx;
        py = cy;
        cx += kRingDx[static_cast<std::size_t>(next)];
        cy += kRingDy[static_cast<std::size_t>(next)];
        ++walk.steps;
    }
}

} // namespace fp

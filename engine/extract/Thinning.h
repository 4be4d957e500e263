#pragma once
// Binarisation of the enhanced image and thinning of its ridges to one-pixel centre lines.
#include "extract/Skeleton.h"

#include <vector>

namespace fp {

// Working storage of the thinning, kept by the caller so repeated calls reuse it.
struct ThinningScratch {
    std::vector<std::uint64_t> bits;   // the plane, 64 pixels a word
    std::vector<std::uint64_t> doomed; // what one sub-pass removes
};

// Ridge pixels are those the enhancement made positive inside the print's blocks.
void thinRidges(const Plane<float>& enhanced, const Plane<std::uint8_t>& blockMask, Skeleton& out,
                ThinningScratch& scratch);

// Thins the lines of a 0/1 plane with a zero border to one-pixel centre lines (Zhang-Suen, then
// staircase pixels removed).
void thinLines(Plane<std::uint8_t>& pixels, ThinningScratch& scratch);

} // namespace fp

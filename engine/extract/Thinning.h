#pragma once
// Binarisation of the enhanced image and thinning of its ridges to one-pixel centre lines.
#include "extract/Skeleton.h"

#include <vector>

namespace fp {

// Working storage of the thinning, kept by the caller so repeated calls reuse it.
struct ThinningScratch {
    std::vector<int> live;   // ridge pixels still present, as (y * width + x) in the padded plane
    std::vector<int> doomed; // those one sub-pass removes
    std::vector<int> pending[2]; // those each sub-pass still has to look at
    std::vector<std::uint8_t> pendingIn; // per pixel: bit s set while it is in pending[s]
};

// Ridge pixels are those the enhancement made positive inside the print's blocks.
void thinRidges(const Plane<float>& enhanced, const Plane<std::uint8_t>& blockMask, Skeleton& out,
                ThinningScratch& scratch);

} // namespace fp

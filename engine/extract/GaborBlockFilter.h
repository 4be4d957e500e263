#pragma once
// The inner loop of the contextual filter: one block of output from one kernel, in the fastest
// form the processor allows.
#include "extract/Plane.h"

namespace fp {

// Kernels are square, kGaborSize taps a side, row-major.
inline constexpr int kGaborRadius = 8;
inline constexpr int kGaborSize = 2 * kGaborRadius + 1;

enum class BlockFilterPath {
    Portable, // eight lanes a block row (with AVX2 and FMA where the processor has them)
    Avx512,   // two block rows a register
};

bool blockFilterAvailable(BlockFilterPath path);
// The fastest available path, chosen once.
BlockFilterPath bestBlockFilter();

// Writes the block at (x0, y0) (multiples of kBlockSize) of `out`, clipped to its size: each pixel
// the kernel's response around it in `padded`, the image moved by kGaborRadius on both axes in a
// zero frame of whole blocks plus kGaborRadius on every side.
void filterBlock(BlockFilterPath path, const Plane<float>& padded, const float* kernel, int x0, int y0,
                 Plane<float>& out);

} // namespace fp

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
    Avx512,   // a row of two neighbouring blocks a register
};

bool blockFilterAvailable(BlockFilterPath path);
// The fastest available path, chosen once.
BlockFilterPath bestBlockFilter();

// Blocks filtered together side by side, at most.
inline constexpr int kMaxBlocksTogether = 2;

// Writes `blocks` (1 or 2) blocks side by side from (x0, y0) (multiples of kBlockSize) of `out`,
// clipped to its size, block b with kernels[b]: each pixel the kernel's response around it in
// `padded`, the image moved by kGaborRadius on both axes in a zero frame of whole blocks plus
// kGaborRadius on every side.
void filterBlocks(BlockFilterPath path, const Plane<float>& padded, const float* const* kernels, int blocks, int x0,
                  int y0, Plane<float>& out);

} // namespace fp

#pragma once
// The grid of kBlockSize squares laid over the working image, and interpolation of per-block values.
#include "extract/Plane.h"

#include <vector>

namespace fp {

inline int blockCols(int width) { return (width + kBlockSize - 1) / kBlockSize; }
inline int blockRows(int height) { return (height + kBlockSize - 1) / kBlockSize; }

// Sums each block's neighbourhood of (2*radius+1)^2 blocks, clipped at the grid's edge.
Plane<float> boxSumBlocks(const Plane<float>& blocks, int radius);

// Where each pixel column falls between block centres; the same for every row, so computed once.
struct ColumnWeights {
    std::vector<int> left, right;
    std::vector<float> fraction;
};
ColumnWeights columnWeights(int width, int blockCols);

// Per-pixel value of a per-block quantity, bilinear between block centres.
void interpolateRow(const Plane<float>& blocks, int y, const ColumnWeights& columns, float* out);

} // namespace fp

/*
 * Turns per-block values into smoothed neighbourhood sums and into per-pixel values.
 * `boxSumBlocks` adds each block's clipped square of neighbours, one axis at a time.
 * `columnWeights` is computed once per image width, and then `interpolateRow` fills each pixel row
 * by blending between block centres.
 */
#include "extract/BlockGrid.h"

#include <algorithm>

namespace fp {

Plane<float> boxSumBlocks(const Plane<float>& blocks, int radius)
{
    // Separable: rows then columns, each a running window.
    Plane<float> tmp(blocks.width, blocks.height);
    for (int y = 0; y < blocks.height; ++y) {
        for (int x = 0; x < blocks.width; ++x) {
            float s = 0;
            // The window is clipped, not padded: with radius 1, column 0 sums only columns 0 and
            // 1, so edge sums are smaller.
            for (int k = std::max(0, x - radius); k <= std::min(blocks.width - 1, x + radius); ++k)
                s += blocks.at(k, y);
            tmp.at(x, y) = s;
        }
    }
    Plane<float> out(blocks.width, blocks.height);
    for (int y = 0; y < blocks.height; ++y) {
        for (int x = 0; x < blocks.width; ++x) {
            float s = 0;
            for (int k = std::max(0, y - radius); k <= std::min(blocks.height - 1, y + radius); ++k)
                s += tmp.at(x, k);
            out.at(x, y) = s;
        }
    }
    return out;
}

ColumnWeights columnWeights(int width, int cols)
{
    ColumnWeights w;
    w.left.resize(static_cast<std::size_t>(width));
    w.right.resize(static_cast<std::size_t>(width));
    w.fraction.resize(static_cast<std::size_t>(width));
    const float half = kBlockSize * 0.5f;
    for (int x = 0; x < width; ++x) {
        // Block centres sit at 4, 12, 20… (kBlockSize 8). x=12 gives 1.0625: left 1, right 2,
        // fraction 0.0625. x=0 clamps to 0, and past the last centre it clamps to cols-1 with
        // fraction 0, so edges hold the nearest block's value.
        const float bx = std::clamp((static_cast<float>(x) + 0.5f - half) / kBlockSize, 0.0f, static_cast<float>(cols - 1));
        const int x0 = static_cast<int>(bx);
        w.left[static_cast<std::size_t>(x)] = x0;
        w.right[static_cast<std::size_t>(x)] = std::min(x0 + 1, cols - 1);
        w.fraction[static_cast<std::size_t>(x)] = bx - static_cast<float>(x0);
    }
    return w;
}

void interpolateRow(const Plane<float>& blocks, int y, const ColumnWeights& columns, float* out)
{
    const float half = kBlockSize * 0.5f;
    const float by = std::clamp((static_cast<float>(y) + 0.5f - half) / kBlockSize, 0.0f,
                                static_cast<float>(blocks.height - 1));
    const int y0 = static_cast<int>(by);
    const int y1 = std::min(y0 + 1, blocks.height - 1);
    const float fy = by - static_cast<float>(y0);
    const float* r0 = blocks.row(y0);
    const float* r1 = blocks.row(y1);
    // Blend the two block rows first: one pass per row instead of four reads per pixel.
    float mixed[1024];
    std::vector<float> big;
    float* m = mixed;
    if (blocks.width > 1024) {
        big.resize(static_cast<std::size_t>(blocks.width));
        m = big.data();
    }
    for (int i = 0; i < blocks.width; ++i)
        m[i] = r0[i] + fy * (r1[i] - r0[i]);
    // `out` must hold this many floats, and `columns` must come from the same column count as
    // `blocks.width`.
    const std::size_t width = columns.left.size();
    for (std::size_t x = 0; x < width; ++x) {
        const float a = m[columns.left[x]];
        out[x] = a + columns.fraction[x] * (m[columns.right[x]] - a);
    }
}

} // namespace fp

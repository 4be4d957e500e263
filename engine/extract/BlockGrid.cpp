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

void interpolateRow(const Plane<float>& blocks, int y, int width, float* out)
{
    const float half = kBlockSize * 0.5f;
    const float by = std::clamp((static_cast<float>(y) + 0.5f - half) / kBlockSize, 0.0f,
                                static_cast<float>(blocks.height - 1));
    const int y0 = static_cast<int>(by);
    const int y1 = std::min(y0 + 1, blocks.height - 1);
    const float fy = by - static_cast<float>(y0);
    const float* r0 = blocks.row(y0);
    const float* r1 = blocks.row(y1);
    for (int x = 0; x < width; ++x) {
        const float bx = std::clamp((static_cast<float>(x) + 0.5f - half) / kBlockSize, 0.0f,
                                    static_cast<float>(blocks.width - 1));
        const int x0 = static_cast<int>(bx);
        const int x1 = std::min(x0 + 1, blocks.width - 1);
        const float fx = bx - static_cast<float>(x0);
        const float top = r0[x0] + fx * (r0[x1] - r0[x0]);
        const float bottom = r1[x0] + fx * (r1[x1] - r1[x0]);
        out[x] = top + fy * (bottom - top);
    }
}

} // namespace fp

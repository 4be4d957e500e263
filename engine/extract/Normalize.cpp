/*
 * Standardises grey levels block by block. It sums each 8x8 block's pixels, then pools those sums
 * over 3x3 blocks to get a neighbourhood mean and spread. It then spreads the mean and an inverse
 * spread from blocks to pixels, so each pixel is centred and scaled by its own neighbourhood.
 */
#include "extract/Normalize.h"

#include "extract/BlockGrid.h"

#include <algorithm>
#include <cmath>

namespace fp {

namespace {
// Below this spread a block is flat: scaling it up would only amplify sensor noise.
constexpr float kMinStddev = 4.0f;
// Neighbourhood of 3x3 blocks (24 px, two to three ridge periods).
constexpr int kWindowRadius = 1;
} // namespace

void normalize(const Plane<float>& grey, Normalized& out)
{
    const int cols = blockCols(grey.width);
    const int rows = blockRows(grey.height);
    // Blocks on the right and bottom edges may hold fewer pixels than 64, so means divide by the
    // pixel count, not by the block area.
    Plane<float> sum(cols, rows), sumSq(cols, rows), count(cols, rows);
    for (int y = 0; y < grey.height; ++y) {
        const float* src = grey.row(y);
        const int by = y / kBlockSize;
        for (int x = 0; x < grey.width; ++x) {
            const int bx = x / kBlockSize;
            sum.at(bx, by) += src[x];
            sumSq.at(bx, by) += src[x] * src[x];
            count.at(bx, by) += 1.0f;
        }
    }
    Plane<float> own(cols, rows);
    for (std::size_t i = 0; i < own.data.size(); ++i) {
        const float mean = sum.data[i] / count.data[i];
        // Float rounding can push sum/n - mean² slightly below zero, so it is floored before the
        // square root.
        own.data[i] = std::sqrt(std::max(0.0f, sumSq.data[i] / count.data[i] - mean * mean));
    }
    const Plane<float> ownSum = boxSumBlocks(own, kWindowRadius);
    // Counts the blocks in each window (fewer at the image border), so ridgeSpread is a true mean
    // of own deviations.
    const Plane<float> blocks = boxSumBlocks(Plane<float>(cols, rows, 1.0f), kWindowRadius);
    const Plane<float> s = boxSumBlocks(sum, kWindowRadius);
    const Plane<float> ss = boxSumBlocks(sumSq, kWindowRadius);
    const Plane<float> n = boxSumBlocks(count, kWindowRadius);

    out.contrast.mean = Plane<float>(cols, rows);
    out.contrast.stddev = Plane<float>(cols, rows);
    out.contrast.ridgeSpread = Plane<float>(cols, rows);
    Plane<float> invStd(cols, rows);
    for (std::size_t i = 0; i < s.data.size(); ++i) {
        const float mean = s.data[i] / n.data[i];
        const float var = std::max(0.0f, ss.data[i] / n.data[i] - mean * mean);
        out.contrast.mean.data[i] = mean;
        out.contrast.stddev.data[i] = std::sqrt(var);
        out.contrast.ridgeSpread.data[i] = ownSum.data[i] / blocks.data[i];
        // The floor stops flat areas being amplified: a block with spread 1 scales by 1/4, not by
        // 1.
        invStd.data[i] = 1.0f / std::max(kMinStddev, std::sqrt(var));
    }

    out.plane.assign(grey.width, grey.height);
    std::vector<float> meanRow(static_cast<std::size_t>(grey.width));
    std::vector<float> scaleRow(static_cast<std::size_t>(grey.width));
    const ColumnWeights columns = columnWeights(grey.width, cols);
    for (int y = 0; y < grey.height; ++y) {
        interpolateRow(out.contrast.mean, y, columns, meanRow.data());
        interpolateRow(invStd, y, columns, scaleRow.data());
        const float* src = grey.row(y);
        float* dst = out.plane.row(y);
        // Mean minus pixel makes dark ridges positive: mean 120, pixel 80, spread 20 gives +2.
        for (int x = 0; x < grey.width; ++x)
            dst[x] = (meanRow[static_cast<std::size_t>(x)] - src[x]) * scaleRow[static_cast<std::size_t>(x)];
    }
}

} // namespace fp

// The contextual filter's inner loop on every path the processor has, against the sum written out
// in double precision: blocks alone and in pairs, inside the frame and at its right and lower edges
// (where the image ends inside a block).
#include "extract/GaborBlockFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace fp {
namespace {

struct FilterCase {
    BlockFilterPath path;
    int width, height; // the image's own size
};

class BlockFilter : public ::testing::TestWithParam<FilterCase> {};

TEST_P(BlockFilter, MatchesTheSumWrittenOut)
{
    const FilterCase c = GetParam();
    if (!blockFilterAvailable(c.path))
        GTEST_SKIP() << "this processor lacks the instructions of this path";
    const int cols = (c.width + kBlockSize - 1) / kBlockSize, rows = (c.height + kBlockSize - 1) / kBlockSize;
    // Exactly the frame the filter is promised: whole blocks plus the kernel's reach on every side.
    Plane<float> padded(cols * kBlockSize + 2 * kGaborRadius, rows * kBlockSize + 2 * kGaborRadius);
    std::mt19937 rng(static_cast<unsigned>(c.width * 131 + c.height));
    std::uniform_real_distribution<float> value(-2.0f, 2.0f);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            padded.at(x + kGaborRadius, y + kGaborRadius) = value(rng);
    std::vector<std::vector<float>> kernels(static_cast<std::size_t>(cols), std::vector<float>(kGaborSize * kGaborSize));
    for (auto& k : kernels)
        for (float& t : k)
            t = value(rng) / (kGaborSize * kGaborSize);

    Plane<float> out(c.width, c.height, -99.0f);
    for (int by = 0; by < rows; ++by) {
        // Pairs from the left; with an odd count the last block of the row goes alone.
        for (int bx = 0; bx < cols; bx += kMaxBlocksTogether) {
            const int n = std::min(kMaxBlocksTogether, cols - bx);
            const float* k[kMaxBlocksTogether] = {kernels[static_cast<std::size_t>(bx)].data(),
                                                  kernels[static_cast<std::size_t>(bx + n - 1)].data()};
            filterBlocks(c.path, padded, k, n, bx * kBlockSize, by * kBlockSize, out);
        }
    }
    double worst = 0;
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            const std::vector<float>& k = kernels[static_cast<std::size_t>(x / kBlockSize)];
            double sum = 0;
            for (int ky = 0; ky < kGaborSize; ++ky)
                for (int kx = 0; kx < kGaborSize; ++kx)
                    sum += static_cast<double>(k[static_cast<std::size_t>(ky * kGaborSize + kx)]) * padded.at(x + kx, y + ky);
            worst = std::max(worst, std::abs(sum - out.at(x, y)));
        }
    EXPECT_LT(worst, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, BlockFilter,
    ::testing::Values(FilterCase{BlockFilterPath::Portable, 64, 48}, FilterCase{BlockFilterPath::Portable, 37, 21},
                      FilterCase{BlockFilterPath::Avx512, 64, 48}, FilterCase{BlockFilterPath::Avx512, 37, 21},
                      FilterCase{BlockFilterPath::Avx512, 40, 9}, FilterCase{BlockFilterPath::Avx512, 8, 8}),
    [](const ::testing::TestParamInfo<FilterCase>& test) {
        return std::string(test.param.path == BlockFilterPath::Avx512 ? "Avx512_" : "Portable_") +
               std::to_string(test.param.width) + "x" + std::to_string(test.param.height);
    });

} // namespace
} // namespace fp

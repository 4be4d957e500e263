// The print's outline on images whose print we know: ridges all round a patch that holds none.
#include "TestImages.h"
#include "extract/Extractor.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>

namespace fp {
namespace {

constexpr int kSide = 320;
constexpr int kPatchFrom = 112, kPatchTo = 208; // a 96 x 96 patch in the middle

struct PatchCase {
    const char* name;
    int base;    // grey level of the patch
    int spread;  // half the range of its texture
    int grain;   // pixels a side of each texture cell
};

void PrintTo(const PatchCase& c, std::ostream* os) { *os << c.name; }

// Ridges everywhere but the patch, which holds texture without ridges: a wet blotch (dark, fine
// speckle) or a smudge (grainy, as much contrast as the ridges). The grey outline takes such a
// patch inside a print for a hole noise punched and fills it; only the ridge filter can tell that
// nothing there is ridge.
Image ridgesAroundPatch(const PatchCase& c)
{
    Image img = test::ridgePattern(kSide, kSide, 9, 0.5f, false);
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> texture(-c.spread, c.spread);
    for (int gy = kPatchFrom; gy < kPatchTo; gy += c.grain)
        for (int gx = kPatchFrom; gx < kPatchTo; gx += c.grain) {
            const auto grey = static_cast<std::uint8_t>(std::clamp(c.base + texture(rng), 0, 255));
            for (int y = gy; y < std::min(kPatchTo, gy + c.grain); ++y)
                for (int x = gx; x < std::min(kPatchTo, gx + c.grain); ++x)
                    img.at(x, y) = grey;
        }
    return img;
}

class RidgesAroundAPatch : public ::testing::TestWithParam<PatchCase> {};

TEST_P(RidgesAroundAPatch, ThePatchIsNotPrintAndHoldsNoMinutiae)
{
    const Image img = ridgesAroundPatch(GetParam());
    ExtractionTrace trace;
    const auto result = extractFeatures(img, ExtractorOptions{}, &trace);
    ASSERT_TRUE(result.ok());
    // The patch's inner blocks and minutiae (a block in from its edge, where the filter reaches across), the
    // ridge blocks at least two blocks away from the patch and the image's edge.
    const auto inPatch = [](int x, int y, int margin) {
        return x >= kPatchFrom + margin && x < kPatchTo - margin && y >= kPatchFrom + margin && y < kPatchTo - margin;
    };
    int patchBlocks = 0, patchKept = 0, ridgeBlocks = 0, ridgeKept = 0;
    for (int by = 0; by < trace.blockMask.height; ++by) {
        for (int bx = 0; bx < trace.blockMask.width; ++bx) {
            const int x = bx * kBlockSize, y = by * kBlockSize;
            const bool kept = trace.blockMask.at(bx, by) != 0;
            if (inPatch(x, y, kBlockSize) && inPatch(x + kBlockSize - 1, y + kBlockSize - 1, kBlockSize)) {
                ++patchBlocks;
                patchKept += kept;
            } else if (!inPatch(x, y, -3 * kBlockSize) && !inPatch(x + kBlockSize - 1, y + kBlockSize - 1, -3 * kBlockSize) &&
                       x >= 2 * kBlockSize && y >= 2 * kBlockSize && x < kSide - 3 * kBlockSize && y < kSide - 3 * kBlockSize) {
                ++ridgeBlocks;
                ridgeKept += kept;
            }
        }
    }
    // The closing of the outline may take back a corner block or two.
    EXPECT_LE(patchKept * 10, patchBlocks) << patchKept << " of " << patchBlocks << " patch blocks taken for print";
    EXPECT_EQ(ridgeKept, ridgeBlocks) << ridgeKept << " of " << ridgeBlocks << " ridge blocks kept";
    for (const Minutia& m : result->minutiae)
        EXPECT_FALSE(inPatch(static_cast<int>(m.x), static_cast<int>(m.y), kBlockSize)) << "minutia in the patch at " << m.x << "," << m.y;
}

INSTANTIATE_TEST_SUITE_P(Patches, RidgesAroundAPatch,
                         ::testing::Values(PatchCase{"WetBlotch", 30, 25, 1}, PatchCase{"Smudge", 128, 90, 3}),
                         [](const ::testing::TestParamInfo<PatchCase>& c) { return std::string(c.param.name); });

} // namespace
} // namespace fp

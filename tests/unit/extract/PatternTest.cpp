// Extraction on images we can reason about exactly: nothing, noise, and generated ridge patterns.
#include "TestImages.h"
#include "extract/Extractor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

namespace fp {
namespace {

// Asserts only what every result must satisfy for any input: the same size as the image, quality
// within 0 to 100, each minutia inside the image with its angle in [0, 2π), and minutia quality at
// most 100. It never checks how many minutiae there are or where they lie.
void expectWellFormed(const Features& f, const Image& img)
{
    EXPECT_EQ(f.width, img.width);
    EXPECT_EQ(f.height, img.height);
    EXPECT_GE(f.quality, 0);
    EXPECT_LE(f.quality, 100);
    for (const Minutia& m : f.minutiae) {
        EXPECT_GE(m.x, 0.0f);
        EXPECT_GE(m.y, 0.0f);
        EXPECT_LT(m.x, static_cast<float>(img.width));
        EXPECT_LT(m.y, static_cast<float>(img.height));
        EXPECT_GE(m.angle, 0.0f);
        EXPECT_LT(m.angle, 2 * std::numbers::pi_v<float>);
        EXPECT_LE(m.quality, 100);
    }
}

TEST(ExtractorInput, EmptyOrInconsistentImageIsAnError)
{
    EXPECT_FALSE(extractFeatures(Image{}).ok());
    Image broken(40, 40);
    // The header still claims 40 x 40 (1600 pixels) but only 100 bytes remain. The mismatch must
    // come back as InvalidArgument and not lead to a read past the buffer.
    broken.pixels.resize(100); // fewer bytes than the size claims
    const auto result = extractFeatures(broken);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().code, ErrorCode::InvalidArgument);
}

TEST(ExtractorInput, ResolutionFarOutsideScannersIsAnError)
{
    Image img = test::ridgePattern(64, 64, 9, 0, false);
    // The pixels are a valid ridge pattern, so the rejection can come only from the 100 dpi
    // resolution.
    img.dpi = 100;
    EXPECT_FALSE(extractFeatures(img).ok());
}

struct SizeCase {
    int width, height;
};

class TinyAndOddSizes : public ::testing::TestWithParam<SizeCase> {};

TEST_P(TinyAndOddSizes, GiveWellFormedFeaturesWithoutCrashing)
{
    const SizeCase c = GetParam();
    // The extra ridge starts at the centre of each size, so even the 1 x 1 and 400 x 3 images
    // carry a phase singularity. Only well-formed output is required, whatever the minutia count.
    const Image img = test::ridgePattern(c.width, c.height, 9, 0.7f, true, c.width / 2.0f, c.height / 2.0f);
    const auto result = extractFeatures(img);
    ASSERT_TRUE(result.ok()) << result.error().message;
    expectWellFormed(*result, img);
}

INSTANTIATE_TEST_SUITE_P(Sizes, TinyAndOddSizes,
                         ::testing::Values(SizeCase{1, 1}, SizeCase{8, 8}, SizeCase{1, 400}, SizeCase{400, 3},
                                           SizeCase{33, 47}, SizeCase{97, 61}, SizeCase{301, 299}));

TEST(ExtractorInput, BlankAndNoiseHaveNoUsablePrint)
{
    // The fixed seed makes the noise image the same on every run.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> grey(0, 255);
    Image noise(320, 320);
    for (auto& p : noise.pixels)
        p = static_cast<std::uint8_t>(grey(rng));
    // Three constant images and the noise image hold no ridges. Each must succeed with quality 0
    // and no minutiae, not fail with an error.
    const Image cases[] = {Image(320, 320, 500, 255), Image(320, 320, 500, 0), Image(320, 320, 500, 128), noise};
    for (const Image& img : cases) {
        const auto result = extractFeatures(img);
        ASSERT_TRUE(result.ok());
        EXPECT_EQ(result->quality, 0);
        EXPECT_TRUE(result->minutiae.empty());
    }
}

TEST(ExtractorPattern, CleanParallelRidgesHaveNoMinutiae)
{
    // The angles run from the image axis to about 143 degrees, so the result can't hinge on one
    // direction. withMinutia is false, so there is no singularity and any minutia found would be
    // spurious.
    for (float angle : {0.0f, 0.4f, 1.2f, 2.5f}) {
        const Image img = test::ridgePattern(256, 256, 9, angle, false);
        const auto result = extractFeatures(img);
        ASSERT_TRUE(result.ok());
        EXPECT_GT(result->quality, 60) << "angle " << angle;
        EXPECT_TRUE(result->minutiae.empty()) << result->minutiae.size() << " at angle " << angle;
    }
}

// One extra ridge starting at a known point: the extractor must find that minutia there and nothing else.
TEST(ExtractorPattern, FindsTheOneMinutiaWhereTheExtraRidgeStarts)
{
    for (float period : {7.0f, 9.0f, 12.0f}) {
        // ridgePattern adds atan2 around (131, 122), which winds the phase once around that point
        // and starts exactly one extra ridge there.
        const Image img = test::ridgePattern(256, 256, period, 0.3f, true, 131, 122);
        const auto result = extractFeatures(img);
        ASSERT_TRUE(result.ok());
        ASSERT_EQ(result->minutiae.size(), 1u) << "period " << period;
        const Minutia& m = result->minutiae.front();
        // Position is allowed to be off by up to one ridge period in each axis.
        EXPECT_NEAR(m.x, 131, period);
        EXPECT_NEAR(m.y, 122, period);
        // The ridges run at 0.3 rad in image axes, i.e. -0.3 on screen; the minutia lies along them.
        const float along = std::abs(std::remainder(m.angle + 0.3f, std::numbers::pi_v<float>));
        // The remainder modulo π accepts a minutia pointing either way along the ridge. For
        // example, m.angle = 2.84 gives 3.14, whose remainder is about 0, so the check passes.
        EXPECT_LT(along, 0.35f);
    }
}

} // namespace
} // namespace fp

// Synthetic impressions: reproducible per identity, distinct between identities, realistic ridges.
#include "RidgePeriod.h"

#include "synth/Synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using namespace fp::synth;

namespace {

// Mean absolute gray difference of two images of one size.
double meanDifference(const fp::Image& a, const fp::Image& b)
{
    double sum = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i)
        sum += std::abs(static_cast<int>(a.pixels[i]) - static_cast<int>(b.pixels[i]));
    return sum / static_cast<double>(a.pixels.size());
}

ImpressionOptions steadyOptions()
{
    // Turns off rotation, translation, distortion and partial impressions while leaving other
    // defaults, such as noise, as they are.
    ImpressionOptions o;
    o.rotation = 0;
    o.translation = 0;
    o.distortion = 0;
    o.partialChance = 0;
    return o;
}

} // namespace

TEST(SynthImage, SameIdentityAndImpressionGiveIdenticalPixels)
{
    // Two fingers made separately from the same identity must render the same pixels, so no state
    // may carry over between calls.
    const fp::Image a = renderImpression(makeFinger(4711), 3);
    const fp::Image b = renderImpression(makeFinger(4711), 3);
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);
    EXPECT_EQ(a.pixels, b.pixels);
}

TEST(SynthImage, MasterGrownOnceGivesTheSameImpressionAsGrowingAgain)
{
    const Finger finger = makeFinger(12);
    const MasterPrint master = growMaster(finger);
    // A master grown once and passed in must give the same pixels as the overload that grows its
    // own, which lets callers reuse masters.
    EXPECT_EQ(renderImpression(finger, master, 2).pixels, renderImpression(finger, 2).pixels);
}

TEST(SynthImage, DifferentIdentitiesGiveUnrelatedRidges)
{
    // Where both fingertips have skin, the ridge patterns of two identities are uncorrelated.
    const MasterPrint a = growMaster(makeFinger(101));
    const MasterPrint b = growMaster(makeFinger(102));
    // The two ridge maps must share one layout, since pixels are compared by index.
    ASSERT_EQ(a.ridge.size(), b.ridge.size());
    double ab = 0, aa = 0, bb = 0;
    for (std::size_t i = 0; i < a.ridge.size(); ++i) {
        // Only pixels where both shapes equal 1 count, so background and fingertip edges cannot
        // add agreement.
        if (a.shape[i] < 1.0f || b.shape[i] < 1.0f)
            continue;
        ab += a.ridge[i] * b.ridge[i];
        aa += a.ridge[i] * a.ridge[i];
        bb += b.ridge[i] * b.ridge[i];
    }
    // Guards the division; the ratio is the normalised correlation, which must stay under 0.15 in
    // size.
    ASSERT_GT(aa, 0.0);
    EXPECT_LT(std::abs(ab / std::sqrt(aa * bb)), 0.15);
}

TEST(SynthImage, ImpressionsOfOneFingerDiffer)
{
    const Finger finger = makeFinger(7);
    const MasterPrint master = growMaster(finger);
    // Impressions 1 and 2 of one master must differ by more than 20 gray levels on average.
    EXPECT_GT(meanDifference(renderImpression(finger, master, 1), renderImpression(finger, master, 2)), 20.0);
}

TEST(SynthImage, SkinDistortionMovesRidges)
{
    const Finger finger = makeFinger(8);
    const MasterPrint master = growMaster(finger);
    ImpressionOptions still = steadyOptions();
    // Noise is off as well, so the two renders can differ only through the distortion of 1.5 set
    // on the copy.
    still.noise = 0;
    ImpressionOptions distorted = still;
    distorted.distortion = 1.5;
    // Everything else about the impression is the same draw, so only the distortion can differ.
    EXPECT_GT(meanDifference(renderImpression(finger, master, 5, still), renderImpression(finger, master, 5, distorted)),
              10.0);
}

struct SizeCase {
    int width;
    int height;
};

class SynthImageSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(SynthImageSize, ImpressionHasTheAskedSizeAt500Dpi)
{
    ImpressionOptions o;
    o.width = GetParam().width;
    o.height = GetParam().height;
    // Statics persist across the size cases, so the finger and master are built once for all of
    // them.
    static const Finger finger = makeFinger(3);
    static const MasterPrint master = growMaster(finger); // one growth for every size
    const fp::Image image = renderImpression(finger, master, 1, o);
    EXPECT_EQ(image.width, o.width);
    EXPECT_EQ(image.height, o.height);
    EXPECT_EQ(image.dpi, 500);
    EXPECT_EQ(image.pixels.size(), static_cast<std::size_t>(o.width) * o.height);
}

// Sizes include a small 96x64 window and non-square shapes.
INSTANTIATE_TEST_SUITE_P(Sizes, SynthImageSize,
                         ::testing::Values(SizeCase{300, 400}, SizeCase{388, 374}, SizeCase{96, 64},
                                           SizeCase{640, 640}));

TEST(SynthImage, ImpressionLooksLikeAnOpticalPrint)
{
    // Dark ridges over a light background: the darkest tenth is dark, the lightest tenth is light.
    const fp::Image image = renderImpression(makeFinger(21), 1, steadyOptions());
    std::vector<int> histogram(256, 0);
    for (auto p : image.pixels)
        ++histogram[p];
    // Lowest gray whose cumulative count reaches fraction q of all pixels: with 120000 pixels and
    // q = 0.10, the first gray with 12000 pixels at or below it.
    auto percentile = [&](double q) {
        const double target = q * static_cast<double>(image.pixels.size());
        double seen = 0;
        for (int g = 0; g < 256; ++g)
            if ((seen += histogram[g]) >= target)
                return g;
        return 255;
    };
    // Ridges must reach below 110 and background above 180.
    EXPECT_LT(percentile(0.10), 110);
    EXPECT_GT(percentile(0.90), 180);
}

class SynthRidgePeriod : public ::testing::TestWithParam<FingerClass> {};

TEST_P(SynthRidgePeriod, MeanRidgePeriodIsThatOfRealFingersAt500Dpi)
{
    // Each class is checked on two identities, so one lucky seed cannot pass it alone; the period
    // must lie between 7 and 12 pixels.
    for (std::uint32_t identity : {1u, 2u}) {
        const fp::Image image = renderImpression(makeFinger(identity, GetParam()), 1, steadyOptions());
        const double period = synthtest::dominantRidgePeriod(image);
        EXPECT_GE(period, 7.0) << "identity " << identity;
        EXPECT_LE(period, 12.0) << "identity " << identity;
    }
}

INSTANTIATE_TEST_SUITE_P(Classes, SynthRidgePeriod,
                         ::testing::Values(FingerClass::Arch, FingerClass::TentedArch, FingerClass::LeftLoop,
                                           FingerClass::RightLoop, FingerClass::Whorl));

// Extraction on real impressions: plausible output, and the same minutiae under rotation,
// resolution change and concurrent use.
#include "TestImages.h"
#include "extract/Extractor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <thread>

namespace fp {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// A set that cannot be found gives an empty image, which SKIP_WITHOUT_IMAGES turns into a skip
// rather than a failure.
Image requireFvc(const std::string& set, const std::string& name, int dpi)
{
    auto img = test::loadFvc(set, name, dpi);
    return img ? *img : Image{};
}

// Expands to a bare if statement, so it must stand alone as a statement in a test body; GTEST_SKIP
// returns from the test.
#define SKIP_WITHOUT_IMAGES(img)                                                                          \
    if ((img).empty())                                                                                    \
    GTEST_SKIP() << "FVC images not found under " TAVO_FINGERPRINTS_DIR " (shared fingerprint sets absent)"

// Share of `expected` that has a minutia in `found` within the given distance and angle.
float reFound(const std::vector<Minutia>& expected, const std::vector<Minutia>& found, float dist, float angle)
{
    // Returns 0 when there is nothing to find, which also avoids dividing by zero.
    if (expected.empty())
        return 0;
    int hits = 0;
    for (const Minutia& e : expected) {
        for (const Minutia& f : found) {
            if (std::hypot(e.x - f.x, e.y - f.y) <= dist &&
                std::abs(std::remainder(e.angle - f.angle, 2 * kPi)) <= angle) {
                ++hits;
                // Each expected minutia counts at most once, however many found minutiae lie near
                // it.
                break;
            }
        }
    }
    // The share is of the expected minutiae, so extra found minutiae do not lower it.
    return static_cast<float>(hits) / static_cast<float>(expected.size());
}

struct Impression {
    const char* set;
    const char* name;
    int dpi;
};

class RealImpression : public ::testing::TestWithParam<Impression> {};

TEST_P(RealImpression, GivesAPlausibleSetOfMinutiaeInsideThePrint)
{
    const Impression c = GetParam();
    const Image img = requireFvc(c.set, c.name, c.dpi);
    SKIP_WITHOUT_IMAGES(img);
    const auto result = extractFeatures(img);
    ASSERT_TRUE(result.ok()) << result.error().message;
    EXPECT_EQ(result->dpi, c.dpi);
    EXPECT_GT(result->quality, 20);
    EXPECT_GE(result->minutiae.size(), 15u);
    EXPECT_LE(result->minutiae.size(), 100u);
    for (const Minutia& m : result->minutiae) {
        // Inside the print: some ridge (dark) pixel within a ridge period or two.
        int darkest = 255;
        // The window is 21 by 21 pixels around the minutia, and its darkest pixel must be below
        // mid-grey.
        for (int dy = -10; dy <= 10; ++dy)
            for (int dx = -10; dx <= 10; ++dx) {
                const int x = static_cast<int>(m.x) + dx, y = static_cast<int>(m.y) + dy;
                // Pixels outside the image are skipped, so minutiae near the border are still
                // checked.
                if (x >= 0 && y >= 0 && x < img.width && y < img.height)
                    darkest = std::min(darkest, static_cast<int>(img.at(x, y)));
            }
        EXPECT_LT(darkest, 128) << "minutia at " << m.x << "," << m.y << " lies in the background";
    }
}

INSTANTIATE_TEST_SUITE_P(Fvc, RealImpression,
                         ::testing::Values(Impression{"DB1_B", "101_1", 500}, Impression{"DB2_B", "103_2", 569},
                                           Impression{"DB3_B", "105_3", 500}, Impression{"DB4_B", "107_4", 500}));

TEST(ExtractorOptions, CapKeepsTheBestMinutiaeByQuality)
{
    const Image img = requireFvc("DB1_B", "105_1", 500);
    SKIP_WITHOUT_IMAGES(img);
    const auto all = extractFeatures(img);
    ASSERT_TRUE(all.ok());
    ASSERT_GT(all->minutiae.size(), 20u);
    ExtractorOptions options;
    options.maxMinutiae = 20;
    const auto capped = extractFeatures(img, options);
    ASSERT_TRUE(capped.ok());
    ASSERT_EQ(capped->minutiae.size(), 20u);
    // Best first, and nothing left out that beats what was kept.
    for (std::size_t i = 1; i < all->minutiae.size(); ++i)
        EXPECT_GE(all->minutiae[i - 1].quality, all->minutiae[i].quality);
    // The full list is sorted best first, so index 20 is the first minutia the cap of 20 drops,
    // and nothing kept may score below it.
    EXPECT_GE(capped->minutiae.back().quality, all->minutiae[20].quality);
    // The cap trims the list only; the image's overall quality must be unchanged.
    EXPECT_EQ(capped->quality, all->quality);
}

TEST(ExtractorInvariance, QuarterTurnRotatesTheMinutiae)
{
    const Image img = requireFvc("DB1_B", "102_1", 500);
    SKIP_WITHOUT_IMAGES(img);
    const auto upright = extractFeatures(img);
    const auto turned = extractFeatures(test::rotateClockwise(img));
    ASSERT_TRUE(upright.ok() && turned.ok());
    // Where each upright minutia should appear after the turn: clockwise on screen lowers the angle.
    std::vector<Minutia> expected;
    for (Minutia m : upright->minutiae) {
        const float x = m.x;
        // The turned image is as wide as the original is high, so (x, y) maps to (height - 1 - y,
        // x). In an image 300 pixels high, (10, 20) becomes (279, 10).
        m.x = static_cast<float>(img.height - 1) - m.y;
        m.y = x;
        // Adding 2*pi before fmod keeps the angle non-negative: 0.5 becomes 0.5 - 1.571 + 6.283,
        // about 5.21.
        m.angle = std::fmod(m.angle - kPi / 2 + 2 * kPi, 2 * kPi);
        expected.push_back(m);
    }
    EXPECT_GE(reFound(expected, turned->minutiae, 8, 0.35f), 0.7f);
}

TEST(ExtractorInvariance, ScanAt569DpiGivesTheMinutiaeInItsOwnPixels)
{
    const Image img = requireFvc("DB1_B", "104_2", 500);
    SKIP_WITHOUT_IMAGES(img);
    const Image fine = test::rescale(img, 569);
    const auto base = extractFeatures(img);
    const auto scaled = extractFeatures(fine);
    ASSERT_TRUE(base.ok() && scaled.ok());
    EXPECT_EQ(scaled->dpi, 569);
    EXPECT_EQ(scaled->width, fine.width);
    std::vector<Minutia> expected;
    const float s = 569.0f / 500.0f;
    for (Minutia m : base->minutiae) {
        // Pixel centres are scaled rather than corners: x = 100 becomes 100.5 * 1.138 - 0.5, about
        // 113.9.
        m.x = (m.x + 0.5f) * s - 0.5f;
        m.y = (m.y + 0.5f) * s - 0.5f;
        expected.push_back(m);
    }
    EXPECT_GE(reFound(expected, scaled->minutiae, 10, 0.35f), 0.7f);
}

TEST(ExtractorInvariance, ConcurrentCallsGiveTheSameResult)
{
    const Image img = requireFvc("DB3_B", "101_1", 500);
    SKIP_WITHOUT_IMAGES(img);
    const auto reference = extractFeatures(img);
    ASSERT_TRUE(reference.ok());
    // The results are sized before any thread starts, so each thread's reference stays valid; each
    // thread writes only its own element and reads the shared image.
    std::vector<Features> results(4);
    std::vector<std::thread> threads;
    for (auto& r : results)
        threads.emplace_back([&img, &r] { r = extractFeatures(img).value(); });
    for (auto& t : threads)
        t.join();
    for (const Features& r : results) {
        ASSERT_EQ(r.minutiae.size(), reference->minutiae.size());
        for (std::size_t i = 0; i < r.minutiae.size(); ++i) {
            // The results must match exactly and in the same order, not just within a tolerance.
            EXPECT_EQ(r.minutiae[i].x, reference->minutiae[i].x);
            EXPECT_EQ(r.minutiae[i].angle, reference->minutiae[i].angle);
        }
    }
}

} // namespace
} // namespace fp

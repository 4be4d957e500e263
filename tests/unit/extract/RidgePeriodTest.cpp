// The ridge period read off the grey image on straight ridges, plain and split down the middle by a
// pale channel (open pores and sweat on wet prints), at several periods and directions; and read on
// the grey image and its filtered ridges together.
#include "extract/RidgeFrequency.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace fp {
namespace {

struct RidgeCase {
    float period;
    float angle;        // ridge direction, radians
    float channelDepth; // how far the pale line down each ridge's centre falls, ridge height = 1
};

class RidgePeriod : public ::testing::TestWithParam<RidgeCase> {};

// Zero-mean ridges, positive on the ridge as the normalised image has them.
Plane<float> ridges(const RidgeCase& c, int size)
{
    Plane<float> img(size, size);
    const float nx = -std::sin(c.angle), ny = std::cos(c.angle);
    constexpr float twoPi = 2 * std::numbers::pi_v<float>;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float across = static_cast<float>(x) * nx + static_cast<float>(y) * ny;
            float v = std::cos(twoPi * across / c.period);
            // Distance to the nearest ridge centre, in pixels.
            const float off = std::remainder(across, c.period);
            v -= c.channelDepth * std::exp(-0.5f * off * off / (0.8f * 0.8f));
            img.at(x, y) = v;
        }
    return img;
}

TEST_P(RidgePeriod, IsTheSpacingOfTheRidgesNotOfTheirHalves)
{
    const RidgeCase c = GetParam();
    constexpr int kSize = 160;
    const Plane<float> img = ridges(c, kSize);
    const int cols = kSize / kBlockSize, rows = kSize / kBlockSize;
    OrientationField field;
    field.angle = Plane<float>(cols, rows, c.angle);
    field.coherence = Plane<float>(cols, rows, 1.0f);
    field.wideCoherence = Plane<float>(cols, rows, 1.0f);
    const Plane<std::uint8_t> mask(cols, rows, 1);
    const Plane<float> period = estimateRidgePeriod(img, field, mask);
    // Away from the image's edge, where the profile runs out of ridges.
    for (int by = 3; by < rows - 3; ++by)
        for (int bx = 3; bx < cols - 3; ++bx)
            EXPECT_NEAR(period.at(bx, by), c.period, 1.0f) << "block " << bx << ", " << by;
}

// The grey image and its filtered ridges read together. Grey ridges may be missing (every n-th one
// faded out: faint or broken ridges of a dry print) or the right half of the grey image blank (a
// blotch or crease), where the filtered ridges run on at a period of the filter's own (from a few
// blocks inside the right half).
struct FilteredCase {
    const char* what;
    float greyPeriod;
    int missingEvery;    // 0: none missing
    bool greyRightBlank;
    float filteredPeriod;
    float filteredRightPeriod; // on the right half
    float expected;
};

class RidgePeriodOfFilteredRidges : public ::testing::TestWithParam<FilteredCase> {};

TEST_P(RidgePeriodOfFilteredRidges, FollowsTheEvenlySpacedRidgesTheGreyImageShows)
{
    const FilteredCase c = GetParam();
    constexpr int kSize = 160;
    constexpr float kAngle = 0.3f;
    Plane<float> grey = ridges({c.greyPeriod, kAngle, 0.0f}, kSize);
    const Plane<float> left = ridges({c.filteredPeriod, kAngle, 0.0f}, kSize);
    const Plane<float> right = ridges({c.filteredRightPeriod, kAngle, 0.0f}, kSize);
    Plane<float> filtered(kSize, kSize);
    const float nx = -std::sin(kAngle), ny = std::cos(kAngle);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const bool onRight = x >= kSize / 2;
            // The filter's output is far weaker than the normalised grey image: its strength must not
            // matter. Near the blank's rim the filtered ridges still follow the grey ones.
            const bool drawn = x >= kSize / 2 + 3 * kBlockSize;
            filtered.at(x, y) = 0.05f * (drawn ? right.at(x, y) : left.at(x, y));
            const float across = static_cast<float>(x) * nx + static_cast<float>(y) * ny;
            const long ridge = std::lround(across / c.greyPeriod);
            if ((c.greyRightBlank && onRight) || (c.missingEvery > 0 && ridge % c.missingEvery == 0))
                grey.at(x, y) = std::min(grey.at(x, y), 0.0f);
        }
    const int cols = kSize / kBlockSize, rows = kSize / kBlockSize;
    OrientationField field;
    field.angle = Plane<float>(cols, rows, kAngle);
    field.coherence = Plane<float>(cols, rows, 1.0f);
    field.wideCoherence = Plane<float>(cols, rows, 1.0f);
    const Plane<std::uint8_t> mask(cols, rows, 1);
    const Plane<float> period = estimateRidgePeriod(grey, filtered, field, mask);
    for (int by = 3; by < rows - 3; ++by)
        for (int bx = 3; bx < cols - 3; ++bx)
            EXPECT_NEAR(period.at(bx, by), c.expected, 1.0f) << c.what << ", block " << bx << ", " << by;
}

INSTANTIATE_TEST_SUITE_P(
    GreyAndFiltered, RidgePeriodOfFilteredRidges,
    ::testing::Values(FilteredCase{"both alike", 10.0f, 0, false, 10.0f, 10.0f, 10.0f},
                      // The grey profile alone spaces the ridges it sees unevenly, about 1.5 periods
                      // apart where one is missing.
                      FilteredCase{"grey ridges missing", 7.0f, 3, false, 7.0f, 7.0f, 7.0f},
                      // The filter's drawing over a blank stretch is no reading: the neighbours' stands.
                      FilteredCase{"grey blank", 8.0f, 0, true, 8.0f, 13.0f, 8.0f}));

INSTANTIATE_TEST_SUITE_P(StraightRidges, RidgePeriod,
                         ::testing::Values(RidgeCase{8.0f, 0.0f, 0.0f}, RidgeCase{11.0f, 0.7f, 0.0f},
                                           RidgeCase{9.0f, 0.0f, 0.8f}, RidgeCase{11.0f, 0.7f, 0.8f},
                                           RidgeCase{13.0f, 1.9f, 0.8f}));

} // namespace
} // namespace fp

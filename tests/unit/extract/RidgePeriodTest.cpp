// The ridge period read off the grey image on straight ridges, plain and split down the middle by a
// pale channel (open pores and sweat on wet prints), at several periods and directions.
#include "extract/RidgeFrequency.h"

#include <gtest/gtest.h>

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

// Where the grey image shows no ridges (a blotch the filter bridged), the filtered ridges' own reading
// stands, whatever their strength.
TEST(RidgePeriodOfFilteredRidges, StandsWhereTheGreyProfileShowsNone)
{
    constexpr int kSize = 160;
    const RidgeCase c{12.0f, 0.4f, 0.0f};
    Plane<float> filtered = ridges(c, kSize);
    for (float& v : filtered.data)
        v *= 0.05f;
    const Plane<float> flat(kSize, kSize);
    const int cols = kSize / kBlockSize, rows = kSize / kBlockSize;
    OrientationField field;
    field.angle = Plane<float>(cols, rows, c.angle);
    field.coherence = Plane<float>(cols, rows, 1.0f);
    field.wideCoherence = Plane<float>(cols, rows, 1.0f);
    const Plane<std::uint8_t> mask(cols, rows, 1);
    const Plane<float> period = estimateRidgePeriod(flat, filtered, field, mask);
    for (int by = 3; by < rows - 3; ++by)
        for (int bx = 3; bx < cols - 3; ++bx)
            EXPECT_NEAR(period.at(bx, by), c.period, 1.0f) << "block " << bx << ", " << by;
}

INSTANTIATE_TEST_SUITE_P(StraightRidges, RidgePeriod,
                         ::testing::Values(RidgeCase{8.0f, 0.0f, 0.0f}, RidgeCase{11.0f, 0.7f, 0.0f},
                                           RidgeCase{9.0f, 0.0f, 0.8f}, RidgeCase{11.0f, 0.7f, 0.8f},
                                           RidgeCase{13.0f, 1.9f, 0.8f}));

} // namespace
} // namespace fp

// True minutiae of master prints, checked on hand-made ridge patterns with known minutiae.
#include "synth/MasterMinutiae.h"
#include "synth/MasterPrint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace fp::synth;

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int kSide = 120;

// Horizontal ridges every 10 pixels (ridge centres at y = 0, 10, ..., 60, ...); with `cut`, the
// ridge at y = 60 has a gap from x = 60 to x = 100.
MasterPrint stripes(bool cut, bool inverted)
{
    MasterPrint m;
    m.width = kSide;
    m.height = kSide;
    m.ridge.resize(kSide * kSide);
    m.shape.assign(kSide * kSide, 1.0f);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            float v = static_cast<float>(std::cos(2 * kPi * y / 10.0));
            if (cut && x > 60 && x < 100 && std::abs(y - 60) < 3)
                v = -1.0f;
            m.ridge[static_cast<std::size_t>(y) * kSide + x] = inverted ? -v : v;
        }
    return m;
}

} // namespace

TEST(MasterMinutiae, ParallelRidgesHaveNone)
{
    EXPECT_TRUE(masterMinutiae(stripes(false, false)).minutiae.empty());
    EXPECT_TRUE(masterMinutiae(stripes(false, true)).minutiae.empty());
}

struct KnownMinutia {
    bool inverted;
    fp::MinutiaType type;
};

class MasterMinutiaeKnown : public ::testing::TestWithParam<KnownMinutia> {};

TEST_P(MasterMinutiaeKnown, FindsBothEndsOfAGapPointingAwayFromIt)
{
    // A ridge with a gap has two endings; with ridges and valleys swapped, the same shape is a
    // valley interrupted by two forks of ridges: two bifurcations. Each points away from the gap.
    const fp::Features f = masterMinutiae(stripes(true, GetParam().inverted));
    ASSERT_EQ(f.minutiae.size(), 2u);
    for (const fp::Minutia& m : f.minutiae) {
        EXPECT_EQ(m.type, GetParam().type);
        EXPECT_NEAR(m.y, 60, 2);
        const bool west = m.x < 80;
        EXPECT_NEAR(m.x, west ? 60 : 100, 4);
        EXPECT_NEAR(std::remainder(m.angle - (west ? kPi : 0.0), 2 * kPi), 0.0, 0.2);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MasterMinutiaeKnown,
                         ::testing::Values(KnownMinutia{false, fp::MinutiaType::Ending},
                                           KnownMinutia{true, fp::MinutiaType::Bifurcation}));

TEST(MasterMinutiae, GrownFingerHasAsManyAsRealFingertips)
{
    const fp::Features f = masterMinutiae(growMaster(makeFinger(3)));
    EXPECT_GE(f.minutiae.size(), 25u);
    EXPECT_LE(f.minutiae.size(), 150u);
}

// The finger model: singularities that turn the ridges the right way, and skin distortion that
// leaves the close-contact region where it is.
#include "synth/Impression.h"
#include "synth/NoiseField.h"
#include "synth/RidgeMaps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace fp::synth;

namespace {

constexpr double kPi = std::numbers::pi;

// Total turn of the ridge direction along a small circle, counter-clockwise on screen (the
// Poincare index times 2 pi): +pi around a core, -pi around a delta, 0 elsewhere.
double turnAround(const Finger& finger, double cx, double cy, double radius)
{
    constexpr int steps = 72;
    double total = 0;
    double previous = ridgeAngle(finger, cx + radius, cy);
    for (int i = 1; i <= steps; ++i) {
        const double t = 2 * kPi * i / steps;
        const double a = ridgeAngle(finger, cx + radius * std::cos(t), cy - radius * std::sin(t));
        double d = a - previous;
        // Directions repeat every pi: take the smallest turn.
        while (d > kPi / 2)
            d -= kPi;
        while (d < -kPi / 2)
            d += kPi;
        total += d;
        previous = a;
    }
    return total;
}

} // namespace

class SingularityTurn : public ::testing::TestWithParam<FingerClass> {};

TEST_P(SingularityTurn, CoresTurnRidgesForwardAndDeltasBackward)
{
    const Finger finger = makeFinger(33, GetParam());
    ASSERT_FALSE(finger.cores.empty());
    for (const auto& c : finger.cores)
        EXPECT_NEAR(turnAround(finger, c.x, c.y, 6.0), kPi, 1e-6);
    for (const auto& d : finger.deltas)
        EXPECT_NEAR(turnAround(finger, d.x, d.y, 6.0), -kPi, 1e-6);
    // Away from every singularity the field has no net turn.
    EXPECT_NEAR(turnAround(finger, finger.shape.centreX, finger.shape.centreY + 250, 6.0), 0.0, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Classes, SingularityTurn,
                         ::testing::Values(FingerClass::TentedArch, FingerClass::LeftLoop, FingerClass::RightLoop,
                                           FingerClass::Whorl));

TEST(FingerModel, LoopsOpenTowardsTheirName)
{
    // A left loop's delta sits right of its core, a right loop's left of it.
    for (std::uint32_t identity = 1; identity <= 5; ++identity) {
        const Finger left = makeFinger(identity, FingerClass::LeftLoop);
        const Finger right = makeFinger(identity, FingerClass::RightLoop);
        EXPECT_GT(left.deltas.at(0).x, left.cores.at(0).x);
        EXPECT_LT(right.deltas.at(0).x, right.cores.at(0).x);
    }
}

TEST(FingerModel, ArchHasNoSingularityAndWhorlHasTwoOfEach)
{
    const Finger arch = makeFinger(5, FingerClass::Arch);
    EXPECT_TRUE(arch.cores.empty());
    EXPECT_TRUE(arch.deltas.empty());
    const Finger whorl = makeFinger(5, FingerClass::Whorl);
    EXPECT_EQ(whorl.cores.size(), 2u);
    EXPECT_EQ(whorl.deltas.size(), 2u);
}

TEST(FingerModel, IdentityAloneFixesTheFinger)
{
    const Finger a = makeFinger(90210);
    const Finger b = makeFinger(90210);
    EXPECT_EQ(a.fingerClass, b.fingerClass);
    EXPECT_EQ(a.seed, b.seed);
    EXPECT_NE(a.seed, makeFinger(90211).seed);
}

TEST(ContactDistortionModel, CloseContactRegionStaysPutAndOuterSkinMoves)
{
    ContactDistortion d;
    d.centreX = 200;
    d.centreY = 300;
    d.radiusX = 60;
    d.radiusY = 80;
    d.twist = 0.1;
    d.shiftX = 8;
    d.shiftY = -5;
    d.brake = 50;
    double mx = 0, my = 0;
    undistort(d, 230, 320, mx, my); // inside the ellipse
    EXPECT_DOUBLE_EQ(mx, 230);
    EXPECT_DOUBLE_EQ(my, 320);
    undistort(d, 200, 500, mx, my); // 120 px below its edge: nearly the whole movement
    EXPECT_GT(std::hypot(mx - 200, my - 500), 15.0);
}

TEST(ContactDistortionModel, MovementBuildsUpSmoothlyOutsideTheContactRegion)
{
    ContactDistortion d;
    d.centreX = 0;
    d.centreY = 0;
    d.radiusX = 50;
    d.radiusY = 50;
    d.shiftX = 10;
    d.brake = 40;
    double previous = 0;
    for (double r = 50; r <= 250; r += 10) {
        double mx = 0, my = 0;
        undistort(d, 0, r, mx, my);
        const double moved = std::hypot(mx, my - r);
        EXPECT_GE(moved, previous - 1e-9) << "at " << r;
        EXPECT_LE(moved - previous, 4.0) << "jump at " << r;
        previous = moved;
    }
    EXPECT_NEAR(previous, 10.0, 0.1);
}

TEST(FingerModel, IdentityGivesTheSameFingerOnEveryMachine)
{
    // Recorded values: test sets and benchmark galleries name fingers by identity, so a change
    // here silently swaps every synthetic finger. Change the generator's draws only on purpose.
    // The ridge direction at one point covers the finger's own drift and waver of its ridge flow.
    struct Known {
        std::uint32_t identity;
        FingerClass fingerClass;
        std::uint64_t seed;
        double period;
        double coreX, coreY;
        double deltaX, deltaY;
        float angleAt224x200;
    };
    for (const Known& k : {Known{1, FingerClass::RightLoop, 11683863095946784494ULL, 9.363007933803, 243.063278109498,
                                 289.810277343729, 118.028606347, 476.565838183, 0.523199677f},
                           Known{101, FingerClass::LeftLoop, 6305852460066472819ULL, 9.176207355237, 199.948744990506,
                                 281.825271360211, 279.493732383, 364.610150880, 2.862195253f},
                           Known{4000000000u, FingerClass::LeftLoop, 4852775458790777051ULL, 8.454133528216,
                                 216.607272799111, 261.389406507157, 354.110686049, 378.439395873, 2.650520802f}}) {
        const Finger finger = makeFinger(k.identity);
        EXPECT_EQ(finger.fingerClass, k.fingerClass) << k.identity;
        EXPECT_EQ(finger.seed, k.seed) << k.identity;
        EXPECT_NEAR(finger.meanPeriod, k.period, 1e-9) << k.identity;
        ASSERT_FALSE(finger.cores.empty());
        EXPECT_NEAR(finger.cores[0].x, k.coreX, 1e-9) << k.identity;
        EXPECT_NEAR(finger.cores[0].y, k.coreY, 1e-9) << k.identity;
        ASSERT_FALSE(finger.deltas.empty());
        EXPECT_NEAR(finger.deltas[0].x, k.deltaX, 1e-8) << k.identity;
        EXPECT_NEAR(finger.deltas[0].y, k.deltaY, 1e-8) << k.identity;
        const RidgeMaps maps = computeRidgeMaps(finger);
        EXPECT_NEAR(maps.angle[maps.index(224, 200)], k.angleAt224x200, 1e-5f) << k.identity;
    }
}

TEST(NoiseFieldModel, RasterHoldsTheFieldsValues)
{
    const NoiseField field(97, 61, 13.0, 42);
    const std::vector<float> raster = field.raster(97, 61);
    ASSERT_EQ(raster.size(), 97u * 61u);
    for (int y = 0; y < 61; y += 3)
        for (int x = 0; x < 97; x += 5)
            EXPECT_NEAR(raster[static_cast<std::size_t>(y) * 97 + x], field.at(x, y), 1e-6) << x << "," << y;
}

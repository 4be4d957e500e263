// Minutiae of synthetic fingers without images: placed like the images' fingers, moved like them.
#include "synth/SyntheticMinutiae.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace fp::synth;

namespace {

constexpr double kPi = std::numbers::pi;

double angleGap(double a, double b)
{
    // Smallest angle between two directions, from 0 to pi: 0.1 and 6.2 differ by 6.1, folded to
    // about 0.18.
    double d = std::fmod(std::abs(a - b), 2 * kPi);
    return d > kPi ? 2 * kPi - d : d;
}

MinutiaeNoise noNoise()
{
    // Nothing dropped, added or jittered, so every seen minutia maps exactly onto a finger
    // minutia.
    MinutiaeNoise n;
    n.missing = 0;
    n.spurious = 0;
    n.positionSigma = 0;
    n.angleSigma = 0;
    return n;
}

ImpressionOptions stillOptions()
{
    // Same settings as the image tests, so pose draws cannot move minutiae.
    ImpressionOptions o;
    o.rotation = 0;
    o.translation = 0;
    o.distortion = 0;
    o.partialChance = 0;
    return o;
}

} // namespace

TEST(SyntheticMinutiae, SameIdentityAndImpressionGiveTheSameMinutiae)
{
    const fp::Features a = impressionMinutiae(makeFinger(55), 4);
    const fp::Features b = impressionMinutiae(makeFinger(55), 4);
    ASSERT_EQ(a.minutiae.size(), b.minutiae.size());
    for (std::size_t i = 0; i < a.minutiae.size(); ++i) {
        EXPECT_EQ(a.minutiae[i].x, b.minutiae[i].x);
        EXPECT_EQ(a.minutiae[i].angle, b.minutiae[i].angle);
    }
    // Identities 55 and 56 must place their first minutia at different x.
    EXPECT_NE(fingerMinutiae(makeFinger(56)).minutiae.front().x, fingerMinutiae(makeFinger(55)).minutiae.front().x);
}

TEST(SyntheticMinutiae, FingerCarriesARealisticNumberOfMinutiae)
{
    for (std::uint32_t identity : {1u, 2u, 3u, 4u}) {
        const fp::Features f = fingerMinutiae(makeFinger(identity));
        // Each of four identities must carry between 30 and 120 minutiae.
        EXPECT_GE(f.minutiae.size(), 30u);
        EXPECT_LE(f.minutiae.size(), 120u);
    }
}

TEST(SyntheticMinutiae, UnmovedImpressionShowsTheFingerMinutiaeShiftedIntoTheWindow)
{
    const Finger finger = makeFinger(9);
    const fp::Features all = fingerMinutiae(finger);
    const ImpressionOptions o = stillOptions();
    const fp::Features seen = impressionMinutiae(finger, all, 1, o, noNoise());
    ASSERT_FALSE(seen.minutiae.empty());
    // With no pose the shape centre lands on the window centre: a 300-pixel width and centreX 200
    // give dx = 50, and angles stay unchanged.
    const double dx = o.width / 2.0 - finger.shape.centreX, dy = o.height / 2.0 - finger.shape.centreY;
    for (const fp::Minutia& m : seen.minutiae) {
        bool found = false;
        // A seen minutia passes if any finger minutia matches it within 1e-3 in x, y and angle.
        for (const fp::Minutia& f : all.minutiae)
            found = found || (std::abs(f.x + dx - m.x) < 1e-3 && std::abs(f.y + dy - m.y) < 1e-3 &&
                              angleGap(f.angle, m.angle) < 1e-3);
        EXPECT_TRUE(found) << m.x << "," << m.y;
    }
}

TEST(SyntheticMinutiae, MinutiaeTurnWithTheFinger)
{
    const Finger finger = makeFinger(10);
    const fp::Features all = fingerMinutiae(finger);
    ImpressionOptions o = stillOptions();
    o.rotation = 2.0; // strong turns, so that a wrong sense or sign shows
    for (int impression = 1; impression <= 4; ++impression) {
        // The test depends on drawPose returning, for the same inputs, the pose that
        // impressionMinutiae applied.
        const double turn = drawPose(finger, impression, o).rotation;
        const fp::Features seen = impressionMinutiae(finger, all, impression, o, noNoise());
        ASSERT_FALSE(seen.minutiae.empty());
        for (const fp::Minutia& m : seen.minutiae) {
            // Find the source by position, then compare directions.
            double skinX = 0, skinY = 0;
            // Maps the seen position back onto the skin; a finger minutia within 0.01 pixels of
            // that point is its source, the last one if several match.
            windowToSkin(finger, drawPose(finger, impression, o), o.width, o.height, m.x, m.y, skinX, skinY);
            const fp::Minutia* source = nullptr;
            for (const fp::Minutia& f : all.minutiae) {
                if (std::hypot(f.x - skinX, f.y - skinY) < 1e-2)
                    source = &f;
            }
            ASSERT_NE(source, nullptr) << m.x << "," << m.y;
            // The seen direction must be the source direction plus the turn, compared around the
            // circle.
            EXPECT_NEAR(angleGap(source->angle + turn, m.angle), 0.0, 1e-3);
        }
    }
}

TEST(SyntheticMinutiae, ImpressionStaysInsideItsWindow)
{
    ImpressionOptions o;
    o.width = 256;
    o.height = 288;
    // Eight impressions with the default pose draws must keep every minutia inside the 256x288
    // window and every angle in [0, 2π).
    for (int impression = 1; impression <= 8; ++impression) {
        const fp::Features f = impressionMinutiae(makeFinger(77), impression, o);
        EXPECT_EQ(f.width, 256);
        EXPECT_EQ(f.height, 288);
        for (const fp::Minutia& m : f.minutiae) {
            EXPECT_GE(m.x, 0);
            EXPECT_GE(m.y, 0);
            EXPECT_LT(m.x, 256);
            EXPECT_LT(m.y, 288);
            EXPECT_GE(m.angle, 0);
            EXPECT_LT(m.angle, 2 * kPi);
        }
    }
}

TEST(SyntheticMinutiae, DistortionAndItsInverseAgree)
{
    ContactDistortion d;
    d.centreX = 220;
    d.centreY = 300;
    d.radiusX = 60;
    d.radiusY = 90;
    d.twist = 0.12;
    d.shiftX = 15;
    d.shiftY = -12;
    d.brake = 45;
    // A 7x7 grid from 40 to 400 and 40 to 520 spans points near the centre and far from it; each
    // must come back within 0.01 pixels.
    for (double x = 40; x <= 400; x += 60)
        for (double y = 40; y <= 560; y += 80) {
            double sx = 0, sy = 0, mx = 0, my = 0;
            distort(d, x, y, sx, sy);
            undistort(d, sx, sy, mx, my);
            EXPECT_NEAR(mx, x, 0.01);
            EXPECT_NEAR(my, y, 0.01);
        }
}

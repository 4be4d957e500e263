/*
 * Draws how one impression differs and maps points between master print, skin and window. drawPose
 * seeds its own stream from identity, a stream constant and the impression number, so any
 * impression can be rebuilt without the others. A master point goes to the skin by distort and to
 * the window by skinToWindow. windowToSkin then undistort lead back from a window pixel to the
 * master.
 */
#include "synth/Impression.h"

#include "synth/Random.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace fp::synth {

namespace {
constexpr std::uint64_t kImpressionStream = 0x494D5052;
constexpr double kDegree = std::numbers::pi / 180.0;
} // namespace

ImpressionPose drawPose(const Finger& finger, int impression, const ImpressionOptions& options)
{
    Random random(streamSeed(finger.identity, kImpressionStream, static_cast<std::uint32_t>(impression)));
    ImpressionPose pose;
    // Every value is drawn even when its option is 0, so the stream stays aligned and a zeroed
    // option leaves all later draws unchanged.
    pose.rotation = options.rotation * random.clippedNormal(0, 9 * kDegree, 25 * kDegree);
    pose.shiftX = options.translation * random.clippedNormal(0, 22, 55);
    pose.shiftY = options.translation * random.clippedNormal(0, 24, 60);
    // A partial placement replaces the shift with 80–130 px in a random direction, not scaled by
    // the translation option.
    if (random.chance(options.partialChance)) {
        const double direction = random.uniform(0, 2 * std::numbers::pi);
        const double distance = random.uniform(80, 130);
        pose.shiftX = distance * std::cos(direction);
        pose.shiftY = distance * std::sin(direction);
    }

    ContactDistortion& d = pose.distortion;
    d.centreX = finger.shape.centreX + random.clippedNormal(0, 20, 50);
    d.centreY = finger.shape.centreY + random.clippedNormal(0, 25, 60);
    d.radiusX = random.uniform(45, 85);
    d.radiusY = random.uniform(55, 105);
    d.twist = options.distortion * random.clippedNormal(0, 4 * kDegree, 10 * kDegree);
    d.shiftX = options.distortion * random.clippedNormal(0, 10, 24);
    d.shiftY = options.distortion * random.clippedNormal(0, 10, 24);
    d.brake = random.uniform(35, 85);

    pose.pressure = random.clippedNormal(-0.02, 0.18, 0.35);
    // Heavier pressure widens contact: pressure 0.2 gives 0.88 + 0.03 = 0.91 before jitter, kept
    // within 0.68–1.02.
    pose.contactExtent = std::clamp(0.88 + 0.15 * pose.pressure + random.clippedNormal(0, 0.05, 0.12), 0.68, 1.02);
    // Noise is capped at 2, so difficulty above 2 no longer worsens image quality.
    const double noise = std::clamp(options.noise, 0.0, 2.0);
    // Dry skin raises dryness and pressure lowers it: noise 1, skinDryness 0.4, a draw of 0.1 and
    // pressure 0.1 give 0.2.
    pose.dryness = std::clamp(noise * (0.5 * finger.skinDryness + random.uniform(-0.15, 0.6) - pose.pressure), 0.0, 1.0);
    pose.noiseSigma = noise * random.uniform(2.0, 8.0);
    pose.background = random.uniform(195, 242);
    // The upper bound for ridge gray grows with noise: 60 at 0, 90 at 1.
    pose.ridgeGray = random.uniform(15, 60 + 30 * noise);
    pose.smudge = noise * std::max(0.0, random.uniform(-0.4, 0.8));
    pose.vignette = noise * random.uniform(0.0, 0.25);
    pose.grime = noise * std::max(0.0, random.uniform(-0.5, 1.0));
    return pose;
}

void undistort(const ContactDistortion& d, double x, double y, double& masterX, double& masterY)
{
    const double ex = (x - d.centreX) / d.radiusX;
    const double ey = (y - d.centreY) / d.radiusY;
    const double r = std::sqrt(ex * ex + ey * ey);
    // Distance outside the close-contact ellipse, in pixels along the ray from its centre.
    const double outside = r > 1 ? (r - 1) / r * std::hypot(x - d.centreX, y - d.centreY) : 0.0;
    const double t = outside / d.brake;
    // The weight is 0 inside the ellipse and approaches 1 far out; at one brake length outside, t
    // = 1 gives about 0.63.
    const double weight = 1.0 - std::exp(-t * t);
    // Displacement of a rigid twist about the contact centre plus a push.
    const double c = std::cos(d.twist), s = std::sin(d.twist);
    const double px = x - d.centreX, py = y - d.centreY;
    const double movedX = d.centreX + c * px + s * py + d.shiftX;
    const double movedY = d.centreY - s * px + c * py + d.shiftY;
    // Subtracting the displacement measured at the skin point inverts it only approximately, which
    // is why the error grows with the movement.
    masterX = x - weight * (movedX - x);
    masterY = y - weight * (movedY - y);
}

void distort(const ContactDistortion& d, double masterX, double masterY, double& x, double& y)
{
    // The displacement field is smooth and small against its own scale, so a fixed-point
    // iteration converges in a few steps.
    x = masterX;
    y = masterY;
    // Each step applies the remaining master-space error, stopping after 12 steps or once the
    // error is under 1e-4 px.
    for (int i = 0; i < 12; ++i) {
        double mx = 0, my = 0;
        undistort(d, x, y, mx, my);
        const double ex = masterX - mx, ey = masterY - my;
        x += ex;
        y += ey;
        if (ex * ex + ey * ey < 1e-8)
            break;
    }
}

void skinToWindow(const Finger& finger, const ImpressionPose& pose, int width, int height, double skinX,
                  double skinY, double& x, double& y)
{
    // The skin rotates about the outline centre, which then lands at the window centre plus the
    // shift.
    const double c = std::cos(pose.rotation), s = std::sin(pose.rotation);
    const double dx = skinX - finger.shape.centreX, dy = skinY - finger.shape.centreY;
    x = width / 2.0 + pose.shiftX + c * dx + s * dy;
    y = height / 2.0 + pose.shiftY - s * dx + c * dy;
}

void windowToSkin(const Finger& finger, const ImpressionPose& pose, int width, int height, double x, double y,
                  double& skinX, double& skinY)
{
    const double c = std::cos(pose.rotation), s = std::sin(pose.rotation);
    const double wx = x - width / 2.0 - pose.shiftX, wy = y - height / 2.0 - pose.shiftY;
    // Uses the transposed rotation, so this exactly undoes skinToWindow.
    skinX = finger.shape.centreX + c * wx - s * wy;
    skinY = finger.shape.centreY + s * wx + c * wy;
}

} // namespace fp::synth

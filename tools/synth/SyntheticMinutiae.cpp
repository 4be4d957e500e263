/*
 * Generates synthetic fingertip minutiae and projects them into one impression's window.
 * fingerMinutiae scatters well-spaced points over the fingertip shape, each aligned with the local
 * ridge angle. impressionMinutiae randomly drops some of those minutiae and carries the rest
 * through the impression's distortion and window placement, jittering them. It keeps only those
 * inside the contact area and clear of the border, then adds spurious ones by mapping random
 * window points back onto the skin. Each function seeds its own Random from the finger and the
 * stream key, so repeated calls give identical results.
 */
#include "synth/SyntheticMinutiae.h"

#include "synth/Random.h"
#include "synth/RidgeMaps.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace fp::synth {

namespace {

constexpr double kPi = std::numbers::pi;
// Passed to streamSeed along with the finger's seed or identity, so these draws follow their own
// keyed sequence.
constexpr std::uint64_t kMinutiaeStream = 0x4D494E55;
// Real minutiae are rarely closer than about one ridge period to each other.
constexpr double kMinSpacing = 11.0;

// std::fmod keeps the sign of its input, so negatives are shifted up: -0.5 becomes 2π - 0.5.
// Results lie in [0, 2π).
double wrapAngle(double a)
{
    a = std::fmod(a, 2 * kPi);
    return a < 0 ? a + 2 * kPi : a;
}

// Compares squared distances, so no square root is taken. A point exactly `spacing` away counts as
// far enough, and an empty list always passes.
bool farFromAll(const std::vector<fp::Minutia>& placed, double x, double y, double spacing)
{
    return std::none_of(placed.begin(), placed.end(), [&](const fp::Minutia& m) {
        return (m.x - x) * (m.x - x) + (m.y - y) * (m.y - y) < spacing * spacing;
    });
}

// A minutia at a point: it points along the ridge there, one way or the other.
fp::Minutia minutiaAt(const Finger& finger, Random& random, double x, double y)
{
    fp::Minutia m;
    m.x = static_cast<float>(x);
    m.y = static_cast<float>(y);
    // The ridge angle is turned by π half the time, because a ridge direction alone does not say
    // which way the minutia points.
    m.angle = static_cast<float>(wrapAngle(ridgeAngle(finger, x, y) + (random.chance(0.5) ? 0.0 : kPi)));
    m.type = random.chance(0.55) ? fp::MinutiaType::Ending : fp::MinutiaType::Bifurcation;
    m.quality = static_cast<std::uint8_t>(random.uniformInt(40, 100));
    return m;
}

} // namespace

// The result depends only on the finger, so every impression of it starts from the same skin
// minutiae.
fp::Features fingerMinutiae(const Finger& finger)
{
    Random random(streamSeed(finger.seed, kMinutiaeStream));
    fp::Features f;
    f.width = finger.masterWidth;
    f.height = finger.masterHeight;
    f.dpi = 500;
    f.quality = 100;
    // About one minutia per 45 x 45 pixels of skin, as on real fingertips.
    const double area = kPi * finger.shape.halfWidth * (finger.shape.top + finger.shape.bottom) / 2;
    const int wanted = static_cast<int>(area / random.uniform(1500, 2200));
    // Rejected draws still count as tries, so a crowded or small shape stops after wanted × 50
    // draws with fewer minutiae than wanted.
    for (int tries = 0; static_cast<int>(f.minutiae.size()) < wanted && tries < wanted * 50; ++tries) {
        const double x = random.uniform(0, finger.masterWidth - 1);
        const double y = random.uniform(0, finger.masterHeight - 1);
        // Keeps only points whose shapeRadius is below 0.95 and that are at least kMinSpacing from
        // every accepted one.
        if (shapeRadius(finger.shape, x, y) < 0.95 && farFromAll(f.minutiae, x, y, kMinSpacing))
            f.minutiae.push_back(minutiaAt(finger, random, x, y));
    }
    return f;
}

fp::Features impressionMinutiae(const Finger& finger, int impression, const ImpressionOptions& options,
                                const MinutiaeNoise& noise)
{
    return impressionMinutiae(finger, fingerMinutiae(finger), impression, options, noise);
}

// The noise draws are seeded by identity and impression number, so the same impression always
// loses and gains the same minutiae.
fp::Features impressionMinutiae(const Finger& finger, const fp::Features& skinMinutiae, int impression,
                                const ImpressionOptions& options, const MinutiaeNoise& noise)
{
    const ImpressionPose pose = drawPose(finger, impression, options);
    Random random(streamSeed(finger.identity, kMinutiaeStream, static_cast<std::uint32_t>(impression)));
    // Caps the window at 1 to 4096 pixels per side, so a zero or negative size still yields a
    // one-pixel window.
    const int w = std::clamp(options.width, 1, 4096); // as the images are bounded
    const int h = std::clamp(options.height, 1, 4096);
    constexpr double border = 8.0; // extractors drop minutiae this close to the image edge

    fp::Features f;
    f.width = w;
    f.height = h;
    f.dpi = 500;
    // Drier contact lowers the reported quality: dryness 0 gives 90, 0.5 gives 70 and 1 gives 50.
    f.quality = static_cast<int>(std::lround(90 - 40 * pose.dryness));
    // Visibility is tested twice over: the window point must clear the border margin, and the
    // master point must lie within the contact extent.
    auto visible = [&](double masterX, double masterY, double x, double y) {
        return x >= border && y >= border && x < w - border && y < h - border &&
               shapeRadius(finger.shape, masterX, masterY) / pose.contactExtent < 0.93;
    };
    for (const fp::Minutia& m : skinMinutiae.minutiae) {
        // A dropped minutia consumes only this one draw, so the later draws shift with it.
        if (random.chance(noise.missing))
            continue;
        double skinX = 0, skinY = 0, x = 0, y = 0;
        distort(pose.distortion, m.x, m.y, skinX, skinY);
        skinToWindow(finger, pose, w, h, skinX, skinY, x, y);
        // The direction turns with the finger and with the local twist of the skin: measure it
        // by carrying a point a few pixels along the minutia through the same mapping.
        double aheadX = 0, aheadY = 0, wx = 0, wy = 0;
        // Minus sine, because window y grows downward while angles are measured with y upward; the
        // 4-pixel step probes the local rotation.
        distort(pose.distortion, m.x + 4 * std::cos(m.angle), m.y - 4 * std::sin(m.angle), aheadX, aheadY);
        skinToWindow(finger, pose, w, h, aheadX, aheadY, wx, wy);
        // The angle comes from the mapped direction, not the original angle plus the pose
        // rotation, so local skin twist is included.
        const double angle = std::atan2(-(wy - y), wx - x) + random.normal(0, noise.angleSigma);
        x += random.normal(0, noise.positionSigma);
        y += random.normal(0, noise.positionSigma);
        // Visibility is checked after jitter, so noise can push a minutia near the border in or
        // out.
        if (!visible(m.x, m.y, x, y))
            continue;
        fp::Minutia moved = m;
        moved.x = static_cast<float>(x);
        moved.y = static_cast<float>(y);
        moved.angle = static_cast<float>(wrapAngle(angle));
        f.minutiae.push_back(moved);
    }
    // Scaled to the true minutiae that survived, not to all skin minutiae: 0.08 × 40 rounds to 3.
    const int falseCount = static_cast<int>(std::lround(noise.spurious * static_cast<double>(f.minutiae.size())));
    // Capped at 1000 tries, so a tiny contact area can yield fewer spurious minutiae than asked
    // for.
    for (int added = 0, tries = 0; added < falseCount && tries < 1000; ++tries) {
        const double x = random.uniform(border, w - border);
        const double y = random.uniform(border, h - border);
        double skinX = 0, skinY = 0, mx = 0, my = 0;
        // The window point is taken back to master coordinates so the same visibility test and
        // ridge angle apply to it.
        windowToSkin(finger, pose, w, h, x, y, skinX, skinY);
        undistort(pose.distortion, skinX, skinY, mx, my);
        if (!visible(mx, my, x, y))
            continue;
        fp::Minutia m = minutiaAt(finger, random, mx, my);
        // minutiaAt gives the master ridge angle, so the pose rotation is added to bring it into
        // the window.
        m.angle = static_cast<float>(wrapAngle(m.angle + pose.rotation));
        m.x = static_cast<float>(x);
        m.y = static_cast<float>(y);
        // Spurious minutiae get the lower 20 to 60 quality range, below the 40 to 100 of true
        // ones.
        m.quality = static_cast<std::uint8_t>(random.uniformInt(20, 60));
        f.minutiae.push_back(m);
        ++added;
    }
    return f;
}

} // namespace fp::synth

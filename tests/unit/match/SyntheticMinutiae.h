#pragma once
// Small deterministic minutiae sets for matcher tests, and the transforms a second impression of
// the same finger goes through.
#include "core/Features.h"

#include <cmath>
#include <numbers>
#include <random>

namespace fp::testing {

inline Features randomFinger(unsigned seed, int count = 40) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> x(20, 280), y(20, 380), a(0, 2 * std::numbers::pi_v<float>);
    Features f;
    f.width = 300;
    f.height = 400;
    f.dpi = 500;
    f.quality = 80;
    while (static_cast<int>(f.minutiae.size()) < count) {
        const Minutia m{x(rng), y(rng), a(rng), MinutiaType::Ending, 80};
        bool spaced = true;
        for (const Minutia& o : f.minutiae) spaced = spaced && std::hypot(o.x - m.x, o.y - m.y) >= 14;
        if (spaced) f.minutiae.push_back(m);
    }
    return f;
}

// Turned by `degrees` counter-clockwise on screen about the image centre, then moved by (dx, dy);
// `bend` pixels of smooth skin distortion.
inline Features transformed(const Features& in, float degrees, float dx, float dy, float bend = 0) {
    const float r = degrees * std::numbers::pi_v<float> / 180, c = std::cos(r), s = std::sin(r);
    Features out = in;
    for (Minutia& m : out.minutiae) {
        const float px = m.x - 150, py = m.y - 200;
        m.x = 150 + c * px + s * py + dx + bend * std::sin(m.y / 70.0f);
        m.y = 200 - s * px + c * py + dy + bend * std::cos(m.x / 90.0f);
        m.angle = std::fmod(m.angle + r + 2 * std::numbers::pi_v<float>, 2 * std::numbers::pi_v<float>);
    }
    return out;
}

// A registration template of two views, each showing one side of a large finger in a frame of its own:
// the main view the left side, the further view the right side turned and moved (withRightView false:
// the main view alone). rightSide() is a later press of the right side only, which only that view shares.
inline Features twoSidedTemplate(unsigned seed, bool withRightView = true) {
    const Features finger = randomFinger(seed, 80);
    Features left = finger, right = finger;
    left.minutiae.clear();
    right.minutiae.clear();
    for (const Minutia& m : finger.minutiae) {
        if (m.x < 130) left.minutiae.push_back(m);
        if (m.x > 170) right.minutiae.push_back(m);
    }
    if (withRightView) left.otherViews.push_back(transformed(right, 15, -20, 10).minutiae);
    return left;
}

inline Features rightSide(unsigned seed) {
    Features right = twoSidedTemplate(seed);
    right.minutiae = right.otherViews.at(0);
    right.otherViews.clear();
    return transformed(right, -35, 25, -15, 3);
}

} // namespace fp::testing

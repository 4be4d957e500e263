#include "synth/RidgeMaps.h"

#include "synth/NoiseField.h"
#include "synth/Random.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace fp::synth {

namespace {

constexpr double kPi = std::numbers::pi;

// Each finger's own departures from the class model's ridge flow. Without them every loop of
// one class flows alike, the ridges split and end wherever that shared flow diverges, and two
// different fingers of a class share much of their minutiae layout: the matcher then scored 26%
// of impostor pairs at 10 or more (3% at 20), against 8% (0.7%) on real prints. A slow drift
// bends whole regions by up to about 15 degrees; a waver over three or four ridge periods makes
// ridges meander a little and start or end in places the class model does not dictate (11% and
// 0.5%, with genuine pairs as high as before).
constexpr double kDrift = 0.25;
constexpr double kDriftScale = 110.0;
constexpr double kWaver = 0.3;
constexpr double kWaverScale = 30.0;

double archAngle(const Finger& finger, double x, double y)
{
    // Ridges bow upwards over the middle of the finger, more near the tip than near the crease.
    const double u = x - finger.shape.centreX;
    const double v = finger.shape.centreY - y;
    const double s = finger.shape.halfWidth * 0.45;
    const double lift = 1.0 / (1.0 + std::exp(-(v + 30.0) / 45.0));
    const double slope = -finger.archHeight * 1.6 * (u / s) * std::exp(-u * u / (2 * s * s)) * lift;
    return finger.baseAngle + std::atan(slope);
}

// The turn a core contributes, seen from a point at angle phi around it. The plain model turns
// the ridges evenly all round, which draws a pointed loop; real loops turn slowly between their
// legs and quickly over their head, so the angle is bent (monotonic, still one half-turn in all).
double coreTurn(double phi, double roundness)
{
    double psi = std::fmod(phi + kPi / 2, 2 * kPi); // 0 = straight down
    if (psi < 0)
        psi += 2 * kPi;
    return 0.5 * (psi - roundness * std::sin(psi) - kPi / 2);
}

} // namespace

double ridgeAngle(const Finger& finger, double x, double y)
{
    double a = 0;
    if (finger.cores.empty() && finger.deltas.empty()) {
        a = archAngle(finger, x, y);
    } else {
        // Image y grows downwards; angles are measured with y up.
        a = finger.baseAngle;
        for (const auto& c : finger.cores)
            a += coreTurn(std::atan2(c.y - y, x - c.x), finger.coreRoundness);
        for (const auto& d : finger.deltas)
            a -= 0.5 * std::atan2(d.y - y, x - d.x);
    }
    a = std::fmod(a, kPi);
    return a < 0 ? a + kPi : a;
}

double shapeRadius(const FingerShape& shape, double x, double y)
{
    const double dx = std::abs(x - shape.centreX) / shape.halfWidth;
    if (y <= shape.centreY) {
        const double dy = (shape.centreY - y) / shape.top;
        return std::sqrt(dx * dx + dy * dy);
    }
    // Below the centre the finger is squarer: its sides run nearly straight down.
    const double dy = (y - shape.centreY) / shape.bottom;
    constexpr double p = 3.5;
    return std::pow(std::pow(dx, p) + std::pow(dy, p), 1.0 / p);
}

RidgeMaps computeRidgeMaps(const Finger& finger)
{
    RidgeMaps maps;
    maps.width = finger.masterWidth;
    maps.height = finger.masterHeight;
    const std::size_t n = static_cast<std::size_t>(maps.width) * maps.height;
    maps.angle.resize(n);
    maps.period.resize(n);
    maps.shape.resize(n);
    const NoiseField spacing(maps.width, maps.height, 110.0, streamSeed(finger.seed, 1));
    const NoiseField drift(maps.width, maps.height, kDriftScale, streamSeed(finger.seed, 2));
    const NoiseField waver(maps.width, maps.height, kWaverScale, streamSeed(finger.seed, 4));
    for (int y = 0; y < maps.height; ++y) {
        for (int x = 0; x < maps.width; ++x) {
            const std::size_t i = maps.index(x, y);
            double a = ridgeAngle(finger, x, y) + kDrift * drift.at(x, y) + kWaver * waver.at(x, y);
            a = std::fmod(a + kPi, kPi);
            maps.angle[i] = static_cast<float>(a);
            const double period = finger.meanPeriod * (1.0 + finger.periodVariation * 1.6 * spacing.at(x, y));
            maps.period[i] = static_cast<float>(std::clamp(period, 6.5, 13.0));
            const double r = shapeRadius(finger.shape, x, y);
            maps.shape[i] = static_cast<float>(std::clamp((1.0 - r) * 25.0, 0.0, 1.0));
        }
    }
    return maps;
}

} // namespace fp::synth

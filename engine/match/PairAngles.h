#pragma once
// The angle arithmetic of the relaxation, shared by the full and the coarse consolidation so that both
// judge a pair's geometry alike.
#include <algorithm>
#include <cmath>
#include <numbers>

namespace fp::mcc {

// a - b brought into [-pi, pi).
inline float angleDiff(float a, float b) {
    constexpr float pi = std::numbers::pi_v<float>;
    float d = a - b;
    if (d < -pi) d += 2 * pi;
    if (d < -pi) d += 2 * pi;
    if (d >= pi) d -= 2 * pi;
    if (d >= pi) d -= 2 * pi;
    return d;
}

// atan2 to about 1e-5 rad: plenty for comparing bearings, and several times cheaper than libm's.
inline float fastAtan2(float y, float x) {
    const float ax = std::abs(x), ay = std::abs(y);
    const float hi = std::max(ax, ay);
    if (hi == 0.0f) return 0.0f;
    const float a = std::min(ax, ay) / hi;
    const float s = a * a;
    float r = ((-0.0464964749f * s + 0.15931422f) * s - 0.327622764f) * s * a + a;
    if (ay > ax) r = std::numbers::pi_v<float> / 2 - r;
    if (x < 0) r = std::numbers::pi_v<float> - r;
    return y < 0 ? -r : r;
}

} // namespace fp::mcc

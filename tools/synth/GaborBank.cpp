#include "synth/GaborBank.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace fp::synth {

namespace {

constexpr double kPi = std::numbers::pi;

void makeFilter(float* taps, double angle, double period)
{
    constexpr int r = GaborBank::kRadius;
    // Across the ridges the envelope spans about one period; along them a little more, which
    // favours continuing a ridge over starting a new one.
    const double sigmaAcross = std::min(0.45 * period, r / 2.0);
    const double sigmaAlong = std::min(0.55 * period, r / 1.8);
    // Ridge direction on screen is (cos a, -sin a); its normal is (sin a, cos a).
    const double nx = std::sin(angle);
    const double ny = std::cos(angle);
    double envSum = 0, waveSum = 0;
    std::vector<double> env(GaborBank::kSize * GaborBank::kSize);
    std::vector<double> wave(env.size());
    for (int dy = -r; dy <= r; ++dy) {
        for (int dx = -r; dx <= r; ++dx) {
            const double across = dx * nx + dy * ny;
            const double along = dx * ny - dy * nx;
            const double e = std::exp(-0.5 * (across * across / (sigmaAcross * sigmaAcross) +
                                              along * along / (sigmaAlong * sigmaAlong)));
            const std::size_t i = static_cast<std::size_t>(dy + r) * GaborBank::kSize + (dx + r);
            env[i] = e;
            wave[i] = e * std::cos(2 * kPi * across / period);
            envSum += e;
            waveSum += wave[i];
        }
    }
    // No response to flat areas (only ridges grow), and unit response to a matching ridge wave.
    const double dc = waveSum / envSum;
    double gain = 0;
    for (int dy = -r; dy <= r; ++dy) {
        for (int dx = -r; dx <= r; ++dx) {
            const std::size_t i = static_cast<std::size_t>(dy + r) * GaborBank::kSize + (dx + r);
            wave[i] -= dc * env[i];
            gain += wave[i] * std::cos(2 * kPi * (dx * nx + dy * ny) / period);
        }
    }
    for (int dy = 0; dy < GaborBank::kSize; ++dy)
        for (int dx = 0; dx < GaborBank::kSize; ++dx)
            taps[dy * GaborBank::kStride + dx] =
                static_cast<float>(wave[static_cast<std::size_t>(dy) * GaborBank::kSize + dx] / gain);
}

} // namespace

const GaborBank& GaborBank::instance()
{
    static const GaborBank bank;
    return bank;
}

GaborBank::GaborBank() : m_taps(static_cast<std::size_t>(kAngles) * kPeriods * kSize * kStride, 0.0f)
{
    for (int a = 0; a < kAngles; ++a)
        for (int p = 0; p < kPeriods; ++p)
            makeFilter(&m_taps[static_cast<std::size_t>(a * kPeriods + p) * kSize * kStride], a * kPi / kAngles,
                       kMinPeriod + p * kPeriodStep);
}

int GaborBank::index(float angle, float period) const
{
    int a = static_cast<int>(std::lround(angle * kAngles / kPi)) % kAngles;
    if (a < 0)
        a += kAngles;
    const int p = std::clamp(static_cast<int>(std::lround((period - kMinPeriod) / kPeriodStep)), 0, kPeriods - 1);
    return a * kPeriods + p;
}

} // namespace fp::synth

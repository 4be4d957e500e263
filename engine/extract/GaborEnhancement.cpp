#include "extract/GaborEnhancement.h"

#include "extract/GaborBlockFilter.h"
#include "extract/RidgeFrequency.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace fp {

namespace {
constexpr int kRadius = kGaborRadius;
constexpr int kSize = kGaborSize;
constexpr int kTaps = kSize * kSize;
// 16 directions: at most 5.6 degrees off, well inside the kernel's angular tolerance.
constexpr int kAngleBins = 16;
constexpr int kPeriodBins = static_cast<int>(kMaxRidgePeriod - kMinRidgePeriod) + 1;
// Envelope along the ridge: long where ridges run straight, to bridge pores, dry gaps and
// scratches; short where they curve (cores, deltas), where a long kernel would smear them.
constexpr int kShapes = 2;
constexpr float kSigmaAlong[kShapes] = {6.5f, 4.0f};
// Orientation change across two blocks beyond which the ridges count as curved.
constexpr float kCurvedAngle = 0.35f;
// Envelope across, in periods: the centre ridge and a little of its neighbours. Once the refined
// orientation steers it, a narrower envelope follows each ridge more faithfully (agreement with
// the third-party minutiae up on all four FVC2002 sets at 0.35 against 0.45: recall 0.79 -> 0.81,
// FMR 0.1% point 6.4% -> 5.5% of genuine pairs lost).
constexpr float kSigmaAcrossPerPeriod = 0.35f;

struct KernelBank {
    std::vector<float> taps; // [shape][period][angle][kTaps]

    KernelBank() : taps(static_cast<std::size_t>(kShapes * kPeriodBins * kAngleBins * kTaps))
    {
        for (int shape = 0; shape < kShapes; ++shape)
        for (int p = 0; p < kPeriodBins; ++p) {
            const float sAlong = kSigmaAlong[shape];
            const float period = kMinRidgePeriod + static_cast<float>(p);
            const float sAcross = kSigmaAcrossPerPeriod * period;
            for (int a = 0; a < kAngleBins; ++a) {
                const float angle = std::numbers::pi_v<float> * static_cast<float>(a) / kAngleBins;
                const float c = std::cos(angle), s = std::sin(angle);
                float* k = kernel(shape, p, a);
                std::array<float, kTaps> envelope{};
                double sum = 0, envSum = 0;
                for (int y = -kRadius; y <= kRadius; ++y) {
                    for (int x = -kRadius; x <= kRadius; ++x) {
                        const float along = static_cast<float>(x) * c + static_cast<float>(y) * s;
                        const float across = -static_cast<float>(x) * s + static_cast<float>(y) * c;
                        const float env = std::exp(-0.5f * (along * along / (sAlong * sAlong) +
                                                            across * across / (sAcross * sAcross)));
                        const std::size_t i = static_cast<std::size_t>((y + kRadius) * kSize + x + kRadius);
                        envelope[i] = env;
                        k[i] = env * std::cos(2 * std::numbers::pi_v<float> * across / period);
                        sum += k[i];
                        envSum += env;
                    }
                }
                // No response to flat grey: only the ridge pattern passes.
                double norm = 0;
                for (int i = 0; i < kTaps; ++i) {
                    k[i] -= static_cast<float>(sum / envSum) * envelope[static_cast<std::size_t>(i)];
                    norm += std::abs(k[i]);
                }
                for (int i = 0; i < kTaps; ++i)
                    k[i] = static_cast<float>(k[i] / norm);
            }
        }
    }

    float* kernel(int shape, int p, int a)
    {
        return taps.data() + static_cast<std::size_t>(((shape * kPeriodBins + p) * kAngleBins + a) * kTaps);
    }
    const float* kernel(int shape, int p, int a) const
    {
        return taps.data() + static_cast<std::size_t>(((shape * kPeriodBins + p) * kAngleBins + a) * kTaps);
    }
};

bool curved(const Plane<float>& angle, int bx, int by)
{
    const float here = angle.at(bx, by);
    const int dx[4] = {-2, 2, 0, 0}, dy[4] = {0, 0, -2, 2};
    for (int k = 0; k < 4; ++k)
        if (angle.contains(bx + dx[k], by + dy[k]) &&
            orientationDistance(here, angle.at(bx + dx[k], by + dy[k])) > kCurvedAngle)
            return true;
    return false;
}

const KernelBank& bank()
{
    static const KernelBank instance; // built once, thread-safe
    return instance;
}

} // namespace

void padForEnhancement(const Plane<float>& img, int cols, int rows, PaddedImage& out)
{
    // Zero padding is neutral: the normalised image has zero mean.
    out.width = img.width;
    out.height = img.height;
    out.plane.assign(cols * kBlockSize + 2 * kRadius, rows * kBlockSize + 2 * kRadius);
    for (int y = 0; y < img.height; ++y)
        std::copy(img.row(y), img.row(y) + img.width, out.plane.row(y + kRadius) + kRadius);
}

void enhanceRidges(const PaddedImage& img, const OrientationField& field, const Plane<float>& period,
                   const Plane<std::uint8_t>& mask, Plane<float>& out)
{
    const KernelBank& kernels = bank();
    const int cols = mask.width, rows = mask.height;
    out.assign(img.width, img.height);
    const BlockFilterPath path = bestBlockFilter();
    auto kernelOf = [&](int bx, int by) {
        int a = static_cast<int>(std::lround(field.angle.at(bx, by) / std::numbers::pi_v<float> * kAngleBins));
        a %= kAngleBins;
        const int p = std::clamp(static_cast<int>(std::lround(period.at(bx, by) - kMinRidgePeriod)), 0,
                                 kPeriodBins - 1);
        return kernels.kernel(curved(field.angle, bx, by) ? 1 : 0, p, a);
    };
    for (int by = 0; by < rows; ++by) {
        for (int bx = 0; bx < cols;) {
            if (!mask.at(bx, by)) {
                ++bx;
                continue;
            }
            // Neighbouring print blocks go together.
            const float* k[kMaxBlocksTogether];
            int n = 0;
            while (n < kMaxBlocksTogether && bx + n < cols && mask.at(bx + n, by)) {
                k[n] = kernelOf(bx + n, by);
                ++n;
            }
            filterBlocks(path, img.plane, k, n, bx * kBlockSize, by * kBlockSize, out);
            bx += n;
        }
    }
}

} // namespace fp

#include "synth/MasterPrint.h"

#include "synth/GaborBank.h"
#include "synth/Random.h"
#include "synth/RidgeMaps.h"

#include <algorithm>
#include <cmath>

namespace fp::synth {

namespace {

constexpr int kIterations = 22;
// Above one so that weak waves build up; the clamp then keeps ridges at full strength.
constexpr float kGain = 1.8f;
// A squared-off ridge wave of height 1 has a fundamental of height 4/pi.
constexpr float kFinalGain = 0.785f;
// A seed is a strong spike: one filter pass turns it into a short piece of ridge.
constexpr float kSeedStrength = 40.0f;

struct Span {
    int x0 = 0;
    int x1 = -1; // inclusive
};

// The columns of each row that grow: the fingertip plus a margin, so the outline never cuts ridges short.
std::vector<Span> growingSpans(const Finger& finger)
{
    std::vector<Span> spans(static_cast<std::size_t>(finger.masterHeight));
    for (int y = 0; y < finger.masterHeight; ++y) {
        Span s{finger.masterWidth, -1};
        for (int x = 0; x < finger.masterWidth; ++x) {
            if (shapeRadius(finger.shape, x, y) < 1.08) {
                s.x0 = std::min(s.x0, x);
                s.x1 = std::max(s.x1, x);
            }
        }
        spans[static_cast<std::size_t>(y)] = s;
    }
    return spans;
}

float filterAt(const float* in, int stride, const float* taps)
{
    constexpr int r = GaborBank::kRadius;
    float lanes[4] = {0, 0, 0, 0};
    const float* row = in - r * stride - r;
    for (int dy = 0; dy < GaborBank::kSize; ++dy, row += stride, taps += GaborBank::kStride) {
        for (int dx = 0; dx < GaborBank::kStride; dx += 4) {
            lanes[0] += row[dx] * taps[dx];
            lanes[1] += row[dx + 1] * taps[dx + 1];
            lanes[2] += row[dx + 2] * taps[dx + 2];
            lanes[3] += row[dx + 3] * taps[dx + 3];
        }
    }
    return (lanes[0] + lanes[1]) + (lanes[2] + lanes[3]);
}

} // namespace

MasterPrint growMaster(const Finger& finger)
{
    const RidgeMaps maps = computeRidgeMaps(finger);
    const GaborBank& bank = GaborBank::instance();
    const int w = maps.width;
    const int h = maps.height;
    // Padded buffers: the filter reads up to kRadius beyond the canvas (plus the row padding of
    // the filter taps) without bounds checks.
    constexpr int pad = GaborBank::kRadius + GaborBank::kStride;
    const int stride = w + 2 * pad;
    const std::size_t bufferSize = static_cast<std::size_t>(stride) * (h + 2 * pad);
    std::vector<float> current(bufferSize, 0.0f), next(bufferSize, 0.0f);
    auto at = [&](int x, int y) { return static_cast<std::size_t>(y + pad) * stride + (x + pad); };

    std::vector<int> filterIndex(static_cast<std::size_t>(w) * h);
    for (std::size_t i = 0; i < filterIndex.size(); ++i)
        filterIndex[i] = bank.index(maps.angle[i], maps.period[i]);

    Random random(streamSeed(finger.seed, 3));
    for (int placed = 0, tries = 0; placed < finger.seedCount && tries < 10000; ++tries) {
        const int x = random.uniformInt(0, w - 1);
        const int y = random.uniformInt(0, h - 1);
        if (shapeRadius(finger.shape, x, y) > 0.95)
            continue;
        current[at(x, y)] = random.chance(0.5) ? kSeedStrength : -kSeedStrength;
        ++placed;
    }

    const std::vector<Span> spans = growingSpans(finger);
    for (int iteration = 0; iteration < kIterations; ++iteration) {
        // The clamp squares the ridges off while they grow; the last pass leaves it out, which
        // gives ridges a rounded profile (about a sine), so that impressions can thicken or thin them.
        const bool last = iteration + 1 == kIterations;
        const float gain = last ? kFinalGain : kGain;
        const float limit = last ? 1.2f : 1.0f;
        for (int y = 0; y < h; ++y) {
            const Span s = spans[static_cast<std::size_t>(y)];
            for (int x = s.x0; x <= s.x1; ++x) {
                const float* taps = bank.filter(filterIndex[static_cast<std::size_t>(y) * w + x]);
                const float v = gain * filterAt(&current[at(x, y)], stride, taps);
                next[at(x, y)] = std::clamp(v, -limit, limit);
            }
        }
        current.swap(next);
    }

    MasterPrint master;
    master.width = w;
    master.height = h;
    master.ridge.resize(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            master.ridge[static_cast<std::size_t>(y) * w + x] = current[at(x, y)];
    master.shape = maps.shape;
    return master;
}

} // namespace fp::synth

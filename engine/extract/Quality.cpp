#include "extract/Quality.h"

#include "extract/MinutiaeFilter.h"

#include <algorithm>
#include <cmath>

namespace fp {

namespace {
// A print smaller than this (in blocks of 8x8 working pixels, about 6 x 6 mm) cannot hold enough
// minutiae to identify anyone.
constexpr int kMinUsableBlocks = 140;
// Full marks from this area on (about 10 x 10 mm, a small sensor's whole window).
constexpr int kFullAreaBlocks = 380;
constexpr float kGoodCoherence = 0.5f;
} // namespace

std::uint8_t minutiaQuality(const Candidate& c, const FilterContext& ctx)
{
    const float coherence = ctx.field.coherence.at(c.x / kBlockSize, c.y / kBlockSize);
    const float clean = std::clamp((coherence - 0.2f) / 0.5f, 0.0f, 1.0f);
    const float edge = distanceToBackground(ctx.blockMask, ctx.width, ctx.height, static_cast<float>(c.x), static_cast<float>(c.y), 40.0f);
    const float inside = std::clamp(edge / 40.0f, 0.0f, 1.0f);
    const float q = 100.0f * clean * (0.5f + 0.5f * inside);
    return static_cast<std::uint8_t>(std::clamp(std::lround(q), 1L, 100L));
}

int imageQuality(const OrientationField& field, const Plane<std::uint8_t>& blockMask)
{
    int foreground = 0;
    float good = 0;
    for (std::size_t i = 0; i < blockMask.data.size(); ++i) {
        if (!blockMask.data[i])
            continue;
        ++foreground;
        good += std::clamp((field.coherence.data[i] - 0.2f) / (kGoodCoherence - 0.2f), 0.0f, 1.0f);
    }
    if (foreground < kMinUsableBlocks)
        return 0;
    const float share = good / static_cast<float>(foreground);
    const float area = std::min(1.0f, static_cast<float>(foreground) / kFullAreaBlocks);
    return std::clamp(static_cast<int>(std::lround(100.0f * share * area)), 1, 100);
}

} // namespace fp

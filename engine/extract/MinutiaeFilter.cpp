#include "extract/MinutiaeFilter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace fp {

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
// Minutiae closer than this to the background are mostly where ridges leave the captured area.
// The print's outline follows the blocks where the ridge filter found ridges, so its faint rim is
// already outside it and the guard is shorter than a ridge period (at 10 px, a period, FVC average
// EER 2.20% against 2.09% at 7; 7 px alone, on the contrast outline, kept too much of a capacitive
// print's faded rim).
constexpr float kBorderDistance = 7.0f;
// Forks are rarely made by the edge itself, so they may sit closer to it.
constexpr float kForkBorderDistance = 5.6f;
// How far beyond an ending its ridge is followed to see whether it runs off the print.
constexpr float kEdgeRunOut = 24.0f;
// Ridge pieces shorter than this (in periods) that end free or at a fork are noise.
constexpr float kShortPiece = 1.2f;
// Coherence below which the skeleton is more noise than ridge.
constexpr float kMinCoherence = 0.12f;
// Forks joined by a ridge shorter than this (in periods) are a bridge across one valley or a pore.
// A bridge spans about half a period; real forks a period apart along a ridge (a short enclosure,
// a ridge that splits twice) are common and carry identity, so the limit stays below one period
// (FVC2002: average EER 4.1% at 1.2 periods, 3.7% at 0.8, 3.8% at 0.5).
constexpr float kForkPairLength = 0.8f;
// A bridge crosses a valley, so its joint runs across the ridges. A short joint along them is a
// ridge that runs into its neighbour at a shallow angle and leaves it again: one impression shows
// it, the next may part the two ridges, and it is kept. Along means within what a joint of a few
// pixels and the block field can tell apart, about ten degrees each (joints more than 30 or 45
// degrees off the flow taken for bridges kept more forks, and the impostor tail rose past its aim).
constexpr float kBridgeAngle = kPi / 9;

float angleGap(float a, float b) { return std::abs(std::remainder(a - b, 2 * kPi)); }

// True when the line from (x, y) along `angle` leaves the print within `reach` pixels.
bool runsOut(const FilterContext& ctx, int x, int y, float angle, float reach)
{
    const float dx = std::cos(angle), dy = std::sin(angle);
    for (float t = kBlockSize / 2.0f; t <= reach; t += kBlockSize / 2.0f) {
        const int px = static_cast<int>(std::lround(static_cast<float>(x) + t * dx));
        const int py = static_cast<int>(std::lround(static_cast<float>(y) + t * dy));
        if (px < 0 || py < 0 || px >= ctx.width || py >= ctx.height || !ctx.blockMask.at(px / kBlockSize, py / kBlockSize))
            return true;
    }
    return false;
}

// True when the straight line between two joined forks runs across the ridge flow where it passes.
bool crossesFlow(const FilterContext& ctx, int x0, int y0, int x1, int y1)
{
    if (x0 == x1 && y0 == y1)
        return true;
    const int bx = std::clamp((x0 + x1) / 2 / kBlockSize, 0, ctx.field.angle.width - 1);
    const int by = std::clamp((y0 + y1) / 2 / kBlockSize, 0, ctx.field.angle.height - 1);
    const float joint = std::atan2(static_cast<float>(y1 - y0), static_cast<float>(x1 - x0));
    return orientationDistance(joint, ctx.field.angle.at(bx, by)) > kBridgeAngle;
}

int findAt(const std::vector<Candidate>& all, int x, int y, int tolerance)
{
    for (std::size_t i = 0; i < all.size(); ++i)
        if (std::abs(all[i].x - x) <= tolerance && std::abs(all[i].y - y) <= tolerance)
            return static_cast<int>(i);
    return -1;
}

} // namespace

float distanceToBackground(const Plane<std::uint8_t>& mask, int width, int height, float x, float y, float cap)
{
    const int reach = static_cast<int>(cap / kBlockSize) + 1;
    const int bx = static_cast<int>(x) / kBlockSize, by = static_cast<int>(y) / kBlockSize;
    // The image's own edge is the nearest background when the print runs off the sensor.
    float best = std::min({cap, x, y, static_cast<float>(width - 1) - x, static_cast<float>(height - 1) - y});
    for (int j = by - reach; j <= by + reach; ++j) {
        for (int i = bx - reach; i <= bx + reach; ++i) {
            // Outside the image counts as background: nothing was captured there.
            const bool background = !mask.contains(i, j) || !mask.at(i, j);
            if (!background)
                continue;
            // Distance to the nearest point of that block, not its centre.
            const float cx = std::clamp(x, static_cast<float>(i * kBlockSize), static_cast<float>((i + 1) * kBlockSize));
            const float cy = std::clamp(y, static_cast<float>(j * kBlockSize), static_cast<float>((j + 1) * kBlockSize));
            best = std::min(best, std::hypot(x - cx, y - cy));
        }
    }
    return best;
}

std::vector<Candidate> removeFalseMinutiae(const std::vector<Candidate>& all, const FilterContext& ctx)
{
    std::vector<std::uint8_t> drop(all.size(), 0);
    auto periodAt = [&](const Candidate& c) { return ctx.period.at(c.x / kBlockSize, c.y / kBlockSize); };

    for (std::size_t i = 0; i < all.size(); ++i) {
        const Candidate& c = all[i];
        const float border = c.type == MinutiaType::Bifurcation ? kForkBorderDistance : kBorderDistance;
        if (distanceToBackground(ctx.blockMask, ctx.width, ctx.height, static_cast<float>(c.x), static_cast<float>(c.y),
                                 border) < border ||
            ctx.field.coherence.at(c.x / kBlockSize, c.y / kBlockSize) < kMinCoherence) {
            drop[i] = 1;
            continue;
        }
        const float period = periodAt(c);
        // A ridge that ends just short of the print's edge, heading for it, was cut by the edge.
        if (c.type == MinutiaType::Ending && runsOut(ctx, c.x, c.y, c.direction + kPi, kEdgeRunOut)) {
            drop[i] = 1;
            continue;
        }
        for (int k = 0; k < c.walkCount; ++k) {
            const Walk& walk = c.walks[static_cast<std::size_t>(k)];
            const float len = static_cast<float>(walk.steps);
            if (c.type == MinutiaType::Ending) {
                // A ridge piece hardly longer than a period is a fragment (a speck, a pore's rim);
                // one that reaches a fork as soon is a spur. Longer pieces are short ridges and dots,
                // which the next impression of the finger shows again (FVC average EER 2.16% with
                // fragments up to two periods removed, 2.04% up to 1.2).
                if (walk.end == WalkEnd::LineEnd && len < kShortPiece * period) {
                    drop[i] = 1;
                    const int other = findAt(all, walk.x, walk.y, 2);
                    if (other >= 0)
                        drop[static_cast<std::size_t>(other)] = 1;
                } else if (walk.end == WalkEnd::Junction && len < kShortPiece * period) {
                    // The fork stays: on clean ridges it is real far more often than not (a branch
                    // broken off by a dry gap or a pore); only its stub of an ending is noise.
                    drop[i] = 1;
                }
            } else if (walk.end == WalkEnd::Junction && len < kForkPairLength * period &&
                       crossesFlow(ctx, c.x, c.y, walk.x, walk.y)) {
                // Two forks joined by a short ridge across the flow: a bridge between ridges.
                drop[i] = 1;
                const int other = findAt(all, walk.x, walk.y, 2);
                if (other >= 0)
                    drop[static_cast<std::size_t>(other)] = 1;
            }
        }
    }

    // Pairs: a ridge broken by a crease or a dry patch gives two endings facing each other.
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Candidate& a = all[i];
        const float period = periodAt(a);
        for (std::size_t j = i + 1; j < all.size(); ++j) {
            const Candidate& b = all[j];
            const float dx = static_cast<float>(b.x - a.x), dy = static_cast<float>(b.y - a.y);
            const float dist = std::hypot(dx, dy);
            if (dist > 2.0f * period)
                continue;
            if (dist < 0.4f * period) { // two minutiae on one ridge point are never both real
                drop[i] = drop[j] = 1;
                continue;
            }
            if (a.type == MinutiaType::Ending && b.type == MinutiaType::Ending &&
                angleGap(a.direction, b.direction) > kPi * 2 / 3) {
                // Each ending points back along its own ridge, so across the gap means away from the other.
                const float away = std::atan2(-dy, -dx);
                if (angleGap(a.direction, away) < kPi / 4)
                    drop[i] = drop[j] = 1;
            }
        }
    }

    std::vector<Candidate> kept;
    for (std::size_t i = 0; i < all.size(); ++i)
        if (!drop[i])
            kept.push_back(all[i]);
    return kept;
}

} // namespace fp

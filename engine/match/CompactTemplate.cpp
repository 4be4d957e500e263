#include "match/CompactTemplate.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace fp {
namespace {

// A probe pairs each minutia with more neighbours than a stored template does: the index entries are
// the bulk of a stored template's memory, while a probe's extra keys cost nothing to keep, and a
// stored pair is found as long as the probe holds it too.
constexpr std::size_t kStoredNeighbours = 3;
constexpr std::size_t kProbeNeighbours = 4;
constexpr std::size_t kMaxCompactMinutiae = 255; // the same bound the matcher keeps
constexpr double kDistanceStep = 8.0;
constexpr double kMinDistance = 6.0;
constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kTurnUnits = 65536.0;

struct Pair {
    double distance; // in distance bins
    double first;    // in angle bins, [0, kAngleBins)
    double second;
    double line; // radians
};

double wrapBins(double v) {
    v = std::fmod(v, static_cast<double>(kAngleBins));
    return v < 0 ? v + kAngleBins : v;
}

constexpr std::size_t kMaxNeighbours = std::max(kStoredNeighbours, kProbeNeighbours);

// Unordered pairs of each minutia with its nearest neighbours (ties by index), oriented from lower to
// higher index.
std::vector<Pair> pairsOf(std::span<const CompactMinutia> ms, std::size_t neighbours) {
    neighbours = std::min(neighbours, kMaxNeighbours);
    if (neighbours == 0) return {};
    // Each link as (lower index << 32 | higher index), so that sorting them is sorting numbers.
    std::vector<std::uint64_t> links;
    links.reserve(ms.size() * neighbours);
    constexpr auto maxDistance = static_cast<std::int64_t>(kDistanceStep * kDistanceBins);
    constexpr auto minDistance = static_cast<std::int64_t>(kMinDistance);
    static_assert(maxDistance == kDistanceStep * kDistanceBins && minDistance == kMinDistance);
    // Minutiae by x (ties by index): a minutia's nearest neighbours are looked for outwards from it
    // along x, and a side is done once its x distance alone is beyond the farthest neighbour kept.
    std::vector<std::uint32_t> byX(ms.size());
    for (std::uint32_t i = 0; i < ms.size(); ++i) byX[i] = i;
    std::sort(byX.begin(), byX.end(), [&](std::uint32_t a, std::uint32_t b) { return ms[a].x < ms[b].x || (ms[a].x == ms[b].x && a < b); });
    for (std::size_t p = 0; p < byX.size(); ++p) {
        const std::uint32_t i = byX[p];
        // The nearest so far, nearest first: a minutia has few neighbours to keep, so each candidate
        // is slotted in directly instead of collecting and sorting them all. Whole-pixel coordinates
        // give exact squared distances; a candidate is (squared distance << 32 | index), which orders
        // by distance, then index, so the neighbours kept do not depend on the order they are met in.
        std::array<std::uint64_t, kMaxNeighbours> near{};
        std::size_t kept = 0;
        const std::int64_t xi = ms[i].x, yi = ms[i].y;
        // False once nothing further along this side can be kept.
        const auto consider = [&](std::uint32_t j) {
            const std::int64_t dx = ms[j].x - xi, dy = ms[j].y - yi;
            if (dx * dx >= maxDistance * maxDistance) return false;
            if (kept == neighbours && static_cast<std::uint64_t>(dx * dx) > near[kept - 1] >> 32) return false;
            const std::int64_t d2 = dx * dx + dy * dy;
            if (d2 < minDistance * minDistance || d2 >= maxDistance * maxDistance) return true;
            const std::uint64_t candidate = static_cast<std::uint64_t>(d2) << 32 | j;
            if (kept == neighbours && candidate >= near[kept - 1]) return true;
            std::size_t at = kept < neighbours ? kept++ : kept - 1;
            for (; at > 0 && candidate < near[at - 1]; --at) near[at] = near[at - 1];
            near[at] = candidate;
            return true;
        };
        for (std::size_t q = p + 1; q < byX.size() && consider(byX[q]); ++q) {}
        for (std::size_t q = p; q-- > 0 && consider(byX[q]);) {}
        for (std::size_t n = 0; n < kept; ++n) {
            const auto j = static_cast<std::uint32_t>(near[n]);
            links.push_back(static_cast<std::uint64_t>(std::min(i, j)) << 32 | std::max(i, j));
        }
    }
    std::sort(links.begin(), links.end());
    links.erase(std::unique(links.begin(), links.end()), links.end());

    std::vector<Pair> pairs;
    pairs.reserve(links.size());
    const double toBins = kAngleBins / kTwoPi;
    for (const std::uint64_t link : links) {
        const CompactMinutia& a = ms[link >> 32];
        const CompactMinutia& b = ms[static_cast<std::uint32_t>(link)];
        // Image y points down; angles count counter-clockwise as seen on screen.
        const double line = std::atan2(-(b.y - a.y), b.x - a.x);
        const double ta = a.angle * kTwoPi / kTurnUnits, tb = b.angle * kTwoPi / kTurnUnits;
        pairs.push_back({std::hypot(b.x - a.x, b.y - a.y) / kDistanceStep, wrapBins((ta - line) * toBins),
                         wrapBins((tb - line) * toBins), line});
    }
    return pairs;
}

std::uint16_t keyOf(int d, int a, int b) {
    return static_cast<std::uint16_t>((d * kAngleBins + a) * kAngleBins + b);
}

// The bin of v and the neighbouring bin it is closest to.
std::array<int, 2> twoBins(double v) {
    const int bin = static_cast<int>(std::floor(v));
    return {bin, v - bin >= 0.5 ? bin + 1 : bin - 1};
}

std::uint8_t lineUnits(double radians) {
    double turns = radians / kTwoPi;
    turns -= std::floor(turns);
    return static_cast<std::uint8_t>(static_cast<int>(std::lround(turns * 256.0)) & 0xFF);
}

int wrapBin(int b) { return (b % kAngleBins + kAngleBins) % kAngleBins; }

} // namespace

namespace {

// At most kMaxCompactMinutiae, the most certain first when there are more (as the matcher chooses),
// without the ones that have no place; coordinates times `scale`, whole pixels.
std::vector<CompactMinutia> compactAt(const std::vector<Minutia>& minutiae, double scale) {
    std::vector<CompactMinutia> out;
    out.reserve(std::min(minutiae.size(), kMaxCompactMinutiae));
    std::vector<const Minutia*> chosen;
    chosen.reserve(minutiae.size());
    for (const Minutia& m : minutiae) chosen.push_back(&m);
    if (chosen.size() > kMaxCompactMinutiae) {
        std::stable_sort(chosen.begin(), chosen.end(), [](const Minutia* p, const Minutia* q) { return p->quality > q->quality; });
        chosen.resize(kMaxCompactMinutiae);
    }
    for (const Minutia* mp : chosen) {
        const Minutia& m = *mp;
        if (!std::isfinite(m.x) || !std::isfinite(m.y) || !std::isfinite(m.angle)) continue;
        double turns = m.angle / kTwoPi;
        turns -= std::floor(turns);
        constexpr double kSteps = kTurnUnits / kDirectionStep;
        const auto direction = static_cast<unsigned>(std::lround(turns * kSteps)) % static_cast<unsigned>(kSteps);
        out.push_back({static_cast<std::int16_t>(std::lround(std::clamp(m.x * scale, -32768.0, 32767.0))),
                       static_cast<std::int16_t>(std::lround(std::clamp(m.y * scale, -32768.0, 32767.0))),
                       static_cast<std::uint16_t>(direction * kDirectionStep), m.quality, m.type});
    }
    return out;
}

double toGalleryScale(int dpi) { return dpi > 0 ? 500.0 / dpi : 1.0; }

} // namespace

std::vector<CompactMinutia> compactMinutiae(const Features& features) {
    return compactAt(features.minutiae, toGalleryScale(features.dpi));
}

std::vector<CompactMinutia> compactMinutiaeAsTaken(const Features& features) { return compactAt(features.minutiae, 1.0); }

std::vector<CompactMinutia> compactMinutiaeAsTaken(const std::vector<Minutia>& minutiae) { return compactAt(minutiae, 1.0); }

Features expandMinutiae(std::span<const CompactMinutia> minutiae) { return expandMinutiae(minutiae, 500); }

Features expandMinutiae(std::span<const CompactMinutia> minutiae, int dpi) {
    Features f;
    f.dpi = dpi;
    f.minutiae.reserve(minutiae.size());
    for (const CompactMinutia& m : minutiae)
        f.minutiae.push_back({static_cast<float>(m.x), static_cast<float>(m.y),
                              static_cast<float>(m.angle * kTwoPi / kTurnUnits), m.type, m.quality});
    return f;
}

// The same arithmetic as compactAt() on whole-pixel coordinates, so that a template's minutiae come out
// the same either way.
void atGalleryResolution(std::span<const CompactMinutia> minutiae, int dpi, std::vector<CompactMinutia>& out) {
    out.assign(minutiae.begin(), minutiae.end());
    toGalleryResolution(out, dpi);
}

void toGalleryResolution(std::span<CompactMinutia> minutiae, int dpi) {
    const double scale = toGalleryScale(dpi);
    if (scale == 1.0) return;
    for (CompactMinutia& m : minutiae) {
        m.x = static_cast<std::int16_t>(std::lround(std::clamp(m.x * scale, -32768.0, 32767.0)));
        m.y = static_cast<std::int16_t>(std::lround(std::clamp(m.y * scale, -32768.0, 32767.0)));
    }
}

std::vector<PairKey> storedPairKeys(std::span<const CompactMinutia> minutiae) {
    std::vector<PairKey> keys;
    for (const Pair& p : pairsOf(minutiae, kStoredNeighbours))
        keys.push_back({keyOf(std::min(static_cast<int>(p.distance), kDistanceBins - 1),
                              static_cast<int>(p.first) % kAngleBins, static_cast<int>(p.second) % kAngleBins),
                        lineUnits(p.line)});
    return keys;
}

std::vector<PairKey> probePairKeys(std::span<const CompactMinutia> minutiae) {
    std::vector<PairKey> keys;
    for (const Pair& p : pairsOf(minutiae, kProbeNeighbours)) {
        // Seen from the other end, the line turns by half a turn.
        const double half = kAngleBins / 2.0;
        const Pair orientations[2] = {
            p, {p.distance, wrapBins(p.second + half), wrapBins(p.first + half), p.line + std::numbers::pi}};
        for (const Pair& o : orientations) {
            const std::uint8_t line = lineUnits(o.line);
            for (const int d : twoBins(o.distance)) {
                if (d < 0 || d >= kDistanceBins) continue;
                for (const int a : twoBins(o.first))
                    for (const int b : twoBins(o.second)) keys.push_back({keyOf(d, wrapBin(a), wrapBin(b)), line});
            }
        }
    }
    return keys;
}

} // namespace fp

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
    std::vector<std::pair<std::uint32_t, std::uint32_t>> links;
    links.reserve(ms.size() * neighbours);
    const double maxDistance = kDistanceStep * kDistanceBins;
    for (std::uint32_t i = 0; i < ms.size(); ++i) {
        // The nearest so far, nearest first: a minutia has few neighbours to keep, so each candidate
        // is slotted in directly instead of collecting and sorting them all.
        std::array<std::pair<double, std::uint32_t>, kMaxNeighbours> near{};
        std::size_t kept = 0;
        for (std::uint32_t j = 0; j < ms.size(); ++j) {
            if (i == j) continue;
            const double dx = ms[j].x - ms[i].x, dy = ms[j].y - ms[i].y, d2 = dx * dx + dy * dy;
            if (!(d2 >= kMinDistance * kMinDistance && d2 < maxDistance * maxDistance)) continue;
            const std::pair<double, std::uint32_t> candidate{d2, j};
            if (kept == neighbours && !(candidate < near[kept - 1])) continue;
            std::size_t at = kept < neighbours ? kept++ : kept - 1;
            for (; at > 0 && candidate < near[at - 1]; --at) near[at] = near[at - 1];
            near[at] = candidate;
        }
        for (std::size_t n = 0; n < kept; ++n) links.emplace_back(std::min(i, near[n].second), std::max(i, near[n].second));
    }
    std::sort(links.begin(), links.end());
    links.erase(std::unique(links.begin(), links.end()), links.end());

    std::vector<Pair> pairs;
    pairs.reserve(links.size());
    const double toBins = kAngleBins / kTwoPi;
    for (const auto& [i, j] : links) {
        const CompactMinutia& a = ms[i];
        const CompactMinutia& b = ms[j];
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

std::vector<CompactMinutia> compactMinutiae(const Features& features) {
    const double scale = features.dpi > 0 ? 500.0 / features.dpi : 1.0;
    std::vector<CompactMinutia> out;
    out.reserve(features.minutiae.size());
    std::vector<const Minutia*> chosen;
    for (const Minutia& m : features.minutiae) chosen.push_back(&m);
    if (chosen.size() > kMaxCompactMinutiae) {
        std::stable_sort(chosen.begin(), chosen.end(), [](const Minutia* p, const Minutia* q) { return p->quality > q->quality; });
        chosen.resize(kMaxCompactMinutiae);
    }
    for (const Minutia* mp : chosen) {
        const Minutia& m = *mp;
        if (!std::isfinite(m.x) || !std::isfinite(m.y) || !std::isfinite(m.angle)) continue;
        double turns = m.angle / kTwoPi;
        turns -= std::floor(turns);
        out.push_back({static_cast<std::int16_t>(std::lround(std::clamp(m.x * scale, -32768.0, 32767.0))),
                       static_cast<std::int16_t>(std::lround(std::clamp(m.y * scale, -32768.0, 32767.0))),
                       static_cast<std::uint16_t>(std::lround(turns * kTurnUnits) & 0xFFFF)});
    }
    return out;
}

Features expandMinutiae(std::span<const CompactMinutia> minutiae) {
    Features f;
    f.dpi = 500;
    f.minutiae.reserve(minutiae.size());
    for (const CompactMinutia& m : minutiae)
        f.minutiae.push_back({static_cast<float>(m.x), static_cast<float>(m.y),
                              static_cast<float>(m.angle * kTwoPi / kTurnUnits), MinutiaType::Other, 0});
    return f;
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

/*
 * Turns extracted features into a MatchTemplate: minutiae are scaled to 500 dpi with y flipped,
 * wrapped to [0, 2pi) in angle, capped at kMaxMinutiae by quality and sorted by angle. Their
 * convex hull is the print's area. Each minutia with enough neighbours and enough of its disc
 * inside that area gets a bit-vector cylinder and a validity mask. placesOf then buckets every
 * minutia into a coarse grid so that a mate search only visits the cells around a point. The
 * template keeps both the cylinder-bearing minutiae and the full angle-sorted list.
 */
#include "match/MatchTemplate.h"

#include "match/ConvexHull.h"
#include "match/CylinderTables.h"
#include "match/MinutiaQuality.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

namespace fp {
namespace {

using namespace mcc;

struct Neighbour {
    double x, y;
    const LayerWeights* weight;
};

// Builds a counting-sort grid: start holds prefix sums of the per-cell counts, and placed, x, y
// and angle list the minutiae cell by cell. Example: a span of 100 pixels gives cell 20 and 6
// columns, while a span of 2000 gives cell 2000/63 ≈ 31.7 and 64 columns.
MatchTemplate::Places placesOf(const std::vector<PreparedMinutia>& all) {
    MatchTemplate::Places p;
    // An empty input leaves a 0 x 0 grid with an empty start.
    if (all.empty()) return p;
    float x1 = all[0].x, y1 = all[0].y;
    p.x0 = x1, p.y0 = y1;
    for (const PreparedMinutia& m : all) {
        p.x0 = std::min(p.x0, m.x), p.y0 = std::min(p.y0, m.y);
        x1 = std::max(x1, m.x), y1 = std::max(y1, m.y);
    }
    // The cell grows beyond kPlaceCell only when the span needs more than kMaxPlaceColumns
    // columns, so columns and rows stay at or below 64.
    p.cell = std::max(MatchTemplate::kPlaceCell, std::max(x1 - p.x0, y1 - p.y0) / (MatchTemplate::kMaxPlaceColumns - 1));
    // Clamped, so that coordinates too large to subtract (a template scaled past float range) still land
    // in a cell.
    const auto slot = [&](float v, float origin) {
        const float f = (v - origin) / p.cell;
        // A negative offset falls in cell 0.
        return f >= 0.0f ? static_cast<int>(std::min(f, static_cast<float>(MatchTemplate::kMaxPlaceColumns - 1))) : 0;
    };
    p.columns = slot(x1, p.x0) + 1;
    p.rows = slot(y1, p.y0) + 1;
    const auto cellOf = [&](const PreparedMinutia& m) {
        // Row-major cell index; the min keeps it inside the grid even where slot hit its clamp.
        return static_cast<std::size_t>(std::min(slot(m.y, p.y0), p.rows - 1) * p.columns + std::min(slot(m.x, p.x0), p.columns - 1));
    };
    // One extra entry, so cell k's range is start[k] .. start[k + 1].
    p.start.assign(static_cast<std::size_t>(p.columns * p.rows) + 1, 0);
    for (const PreparedMinutia& m : all) ++p.start[cellOf(m) + 1];
    // Counts are at most kMaxMinutiae, so the uint16 sums cannot overflow.
    for (std::size_t k = 1; k < p.start.size(); ++k) p.start[k] = static_cast<std::uint16_t>(p.start[k] + p.start[k - 1]);
    p.placed.resize(all.size());
    // Write cursor per cell, starting at each cell's first slot; within a cell, entries keep their
    // order in all.
    std::vector<std::uint16_t> fill(p.start.begin(), p.start.end() - 1);
    // The uint8 index fits because at most 255 minutiae survive prepareTemplate.
    for (std::size_t i = 0; i < all.size(); ++i) p.placed[fill[cellOf(all[i])]++] = static_cast<std::uint8_t>(i);
    for (const std::uint8_t i : p.placed) {
        p.x.push_back(all[i].x);
        p.y.push_back(all[i].y);
        p.angle.push_back(all[i].angle);
    }
    return p;
}

} // namespace

// Counts capacities rather than sizes, so reserved but unused storage is included.
std::size_t MatchTemplate::memoryBytes() const {
    return sizeof(*this) + (m_minutiae.capacity() + m_allMinutiae.capacity()) * sizeof(PreparedMinutia) +
           m_places.start.capacity() * sizeof(std::uint16_t) + m_places.placed.capacity() +
           (m_places.x.capacity() + m_places.y.capacity() + m_places.angle.capacity()) * sizeof(float) +
           m_area.memoryBytes() +
           (m_cells.capacity() + m_masks.capacity()) * sizeof(std::uint64_t) +
           (m_validCounts.capacity() + m_setCounts.capacity()) * sizeof(std::uint16_t);
}

MatchTemplate prepareTemplate(const Features& features) {
    // A missing or non-positive dpi is taken as already 500 dpi.
    const double scale = features.dpi > 0 ? 500.0 / features.dpi : 1.0;
    // A real print has well under a hundred minutiae; beyond kMaxMinutiae keep the most certain
    // ones, so that comparison time stays bounded whatever a template claims.
    std::vector<const Minutia*> chosen;
    chosen.reserve(features.minutiae.size());
    for (const Minutia& m : features.minutiae) chosen.push_back(&m);
    if (chosen.size() > MatchTemplate::kMaxMinutiae) {
        // Stable sort keeps the features' order among equal qualities, so the kept set depends
        // only on the input.
        std::stable_sort(chosen.begin(), chosen.end(), [](const Minutia* p, const Minutia* q) { return p->quality > q->quality; });
        chosen.resize(MatchTemplate::kMaxMinutiae);
    }
    std::vector<PreparedMinutia> all;
    all.reserve(chosen.size());
    std::vector<Point2> points;
    points.reserve(chosen.size());
    for (const Minutia* mp : chosen) {
        const Minutia& m = *mp;
        const auto x = static_cast<float>(m.x * scale), y = static_cast<float>(-m.y * scale);
        // Dropped minutiae leave no trace: they are not in the hull, not in allMinutiae and not in
        // the density.
        if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(m.angle)) continue; // also beyond float range once scaled
        double a = std::fmod(static_cast<double>(m.angle), kTwoPi);
        if (a < 0) a += kTwoPi;
        all.push_back({x, y, static_cast<float>(a), unmatedWeight(m.quality), m.type});
        points.push_back({all.back().x, all.back().y});
    }
    ConvexHull hull(std::move(points));
    // Sorted by direction, the minutiae a given minutia may pair with form one circular run.
    std::sort(all.begin(), all.end(), [](const PreparedMinutia& p, const PreparedMinutia& q) { return p.angle < q.angle; });

    // Which cells of the base square lie within the radius, as offsets from the centre.
    struct Cell {
        int index;
        double u, v;
    };
    // Built once per process; cell centres are offsets from the square's centre, in pixels.
    static const std::vector<Cell> discCells = [] {
        std::vector<Cell> cells;
        for (int j = 0; j < kSpatialCells; ++j)
            for (int i = 0; i < kSpatialCells; ++i) {
                const double u = (i - (kSpatialCells - 1) / 2.0) * kCellSize;
                const double v = (j - (kSpatialCells - 1) / 2.0) * kCellSize;
                if (std::hypot(u, v) <= kRadius) cells.push_back({j * kSpatialCells + i, u, v});
            }
        return cells;
    }();

    MatchTemplate t;
    // Returns an empty template (no minutiae, no places, density 0), which matches nothing.
    if (discCells.size() != static_cast<std::size_t>(MatchTemplate::kDiscCells)) return t; // geometry out of step
    std::vector<Neighbour> near;
    std::array<std::uint64_t, kCylinderWords> bits{};
    std::array<std::uint64_t, kSpatialWords> mask{};
    // Padded to 8 lanes so that the accumulation is one vector operation per cell.
    std::vector<std::array<float, 8>> sums(kSpatialCells * kSpatialCells);
    static_assert(kAngularCells <= 8);
    constexpr auto kCellSizeF = static_cast<float>(kCellSize);
    constexpr auto kCentreF = static_cast<float>((kSpatialCells - 1) / 2.0);
    constexpr auto kSpanF = static_cast<float>(kReach / kCellSize);
    constexpr auto kReach2F = static_cast<float>(kReach2);
    constexpr auto kSpatialStepsPerPixel2F = static_cast<float>(kSpatialStepsPerPixel2);
    std::vector<float> cellX(discCells.size()), cellY(discCells.size());
    std::vector<std::uint8_t> inside(discCells.size());
    const std::vector<float>& spatial = spatialTable();
    for (std::size_t c = 0; c < all.size(); ++c) {
        const PreparedMinutia& m = all[c];
        const double ca = std::cos(m.angle), sa = std::sin(m.angle);
        near.clear();
        for (std::size_t o = 0; o < all.size(); ++o) {
            if (o == c) continue;
            const double dx = all[o].x - m.x, dy = all[o].y - m.y;
            // A neighbour farther than kRadius + kReach cannot reach any disc cell, so it is
            // skipped before the rotation.
            if (dx * dx + dy * dy > (kRadius + kReach) * (kRadius + kReach)) continue;
            // Position in the cylinder's own frame (rotated so that the minutia points along u).
            near.push_back({ca * dx + sa * dy, -sa * dx + ca * dy, &directionWeightsFor(wrappedDiff(m.angle, all[o].angle))});
        }
        // Too few neighbours gives no cylinder, though the minutia stays in allMinutiae.
        if (static_cast<int>(near.size()) < kMinNeighbours) continue;

        mask.fill(0);
        int valid = 0;
        std::fill(inside.begin(), inside.end(), std::uint8_t{1});
        // If the whole disc, with margin, lies inside the hull, every cell stays valid and the
        // per-cell test is skipped.
        if (!hull.containsDisc({m.x, m.y}, kRadius, kHullMargin)) {
            for (std::size_t k = 0; k < discCells.size(); ++k) {
                // Rotates each cell centre back from the minutia's frame into print coordinates
                // for the hull test.
                cellX[k] = static_cast<float>(m.x + ca * discCells[k].u - sa * discCells[k].v);
                cellY[k] = static_cast<float>(m.y + sa * discCells[k].u + ca * discCells[k].v);
            }
            hull.keepInside(cellX, cellY, kHullMargin, inside);
        }
        for (std::size_t k = 0; k < discCells.size(); ++k) {
            if (!inside[k]) continue;
            ++valid;
            const int index = discCells[k].index;
            mask[static_cast<std::size_t>(index / 64)] |= std::uint64_t{1} << (index % 64);
        }
        // Minutiae whose disc is mostly outside the print get no cylinder.
        if (valid < kMinValidCellShare * static_cast<double>(discCells.size())) continue;

        // Each neighbour spreads into the few cells within reach of it.
        for (auto& cellSum : sums) cellSum.fill(0.0f);
        for (const Neighbour& n : near) {
            const auto nx = static_cast<float>(n.x), ny = static_cast<float>(n.y);
            // Fractional column and row of the neighbour; only cells whose centres lie within
            // kSpanF cells can pass the kReach2F test.
            const float fi = nx / kCellSizeF + kCentreF, fj = ny / kCellSizeF + kCentreF;
            const int i0 = std::max(0, static_cast<int>(std::ceil(fi - kSpanF)));
            const int i1 = std::min(kSpatialCells - 1, static_cast<int>(std::floor(fi + kSpanF)));
            const int j0 = std::max(0, static_cast<int>(std::ceil(fj - kSpanF)));
            const int j1 = std::min(kSpatialCells - 1, static_cast<int>(std::floor(fj + kSpanF)));
            std::array<float, 8> w{};
            // Lanes past the layer weights stay zero, so padding lanes add nothing.
            std::copy(n.weight->begin(), n.weight->end(), w.begin());
            for (int j = j0; j <= j1; ++j) {
                const float dv = ny - (static_cast<float>(j) - kCentreF) * kCellSizeF;
                for (int i = i0; i <= i1; ++i) {
                    const float du = nx - (static_cast<float>(i) - kCentreF) * kCellSizeF;
                    const float d2 = du * du + dv * dv;
                    if (d2 > kReach2F) continue;
                    // Looks up the table by squared distance in fixed steps, rounding to the
                    // nearest step.
                    const float sp = spatial[static_cast<std::size_t>(d2 * kSpatialStepsPerPixel2F + 0.5f)];
                    auto& cellSum = sums[static_cast<std::size_t>(j * kSpatialCells + i)];
                    for (std::size_t k = 0; k < cellSum.size(); ++k) cellSum[k] += sp * w[k];
                }
            }
        }
        bits.fill(0);
        for (const Cell& cell : discCells) {
            const auto word = static_cast<std::size_t>(cell.index / 64);
            const std::uint64_t bit = std::uint64_t{1} << (cell.index % 64);
            // Bits are set only in masked cells, so each cylinder is a subset of its mask in every
            // layer.
            if (!(mask[word] & bit)) continue;
            const auto& cellSum = sums[static_cast<std::size_t>(cell.index)];
            for (std::size_t k = 0; k < kAngularCells; ++k)
                if (cellSum[k] >= static_cast<float>(kCellOnThreshold)) bits[k * kSpatialWords + word] |= bit;
        }

        t.m_minutiae.push_back(m);
        t.m_cells.insert(t.m_cells.end(), bits.begin(), bits.end());
        t.m_masks.insert(t.m_masks.end(), mask.begin(), mask.end());
        // Pushed twice to fill kMaskStride, the layout that doubledMask exposes.
        t.m_masks.insert(t.m_masks.end(), mask.begin(), mask.end());
        t.m_validCounts.push_back(static_cast<std::uint16_t>(valid));
        int set = 0;
        for (const std::uint64_t w : bits) set += std::popcount(w);
        t.m_setCounts.push_back(static_cast<std::uint16_t>(set));
    }
    // Density counts every kept minutia, those without cylinders too, over the hull area floored
    // at kMinArea.
    t.m_density = static_cast<float>(static_cast<double>(all.size()) / std::max(hull.surface(), MatchTemplate::kMinArea));
    t.m_places = placesOf(all);
    t.m_allMinutiae = std::move(all);
    t.m_area = std::move(hull);
    return t;
}

} // namespace fp

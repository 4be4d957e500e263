// Minutia codes straight from the minutiae. A gallery add used to prepare the whole template (every
// cylinder cell, masks, counts) only to read 128 pooled bits per minutia back out of it; at a zone of
// 100,000 templates that alone made start-up take seconds too long. This computes the same bits with
// the same arithmetic in the same order (float sums are not associative, and a code that differs
// from the cylinders' would change which templates the coarse stage puts forward), but writes each
// cell's verdict straight into the code bit it feeds.
#include "match/ConvexHull.h"
#include "match/CylinderParams.h"
#include "match/CylinderTables.h"
#include "match/MatchTemplate.h"
#include "match/MinutiaCode.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace fp {
namespace {

using namespace mcc;

// Everything below mirrors prepareTemplate() step for step; keep the two in step.
constexpr int kSquareCells = kSpatialCells * kSpatialCells;
constexpr unsigned kLayerGroups = kAngularCells / 2;
constexpr std::size_t kBlocks = kSquareCells / 4;

using Weights = LayerWeights;

// The cells of the base square within the radius (in the order the cylinders visit them), and for
// every cell and pair of layers the code bit it feeds (-1: none, the pooled cell was not kept).
struct Layout {
    struct Cell {
        int index;
        double u, v;
    };
    std::vector<Cell> disc;
    std::vector<std::uint8_t> blockOf; // per disc cell: its 2 x 2 block
    std::array<std::pair<std::int8_t, std::int8_t>, kSpatialCells> rows{}; // first and last disc column of each row
    struct Kept {
        std::uint8_t block, group, bit;
    };
    std::vector<Kept> kept; // the code's bits: which block and pair of layers each one reads
};

const Layout& layout() {
    static const Layout l = [] {
        Layout out;
        for (int j = 0; j < kSpatialCells; ++j)
            for (int i = 0; i < kSpatialCells; ++i) {
                const double u = (i - (kSpatialCells - 1) / 2.0) * kCellSize;
                const double v = (j - (kSpatialCells - 1) / 2.0) * kCellSize;
                if (std::hypot(u, v) <= kRadius) out.disc.push_back({j * kSpatialCells + i, u, v});
            }
        for (auto& row : out.rows) row = {kSpatialCells, -1};
        for (const Layout::Cell& cell : out.disc) {
            auto& row = out.rows[static_cast<std::size_t>(cell.index / kSpatialCells)];
            const auto column = static_cast<std::int8_t>(cell.index % kSpatialCells);
            row = {std::min(row.first, column), std::max(row.second, column)};
        }
        const auto blockOf = [](int index) { return index / kSpatialCells / 2 * (kSpatialCells / 2) + index % kSpatialCells / 2; };
        for (const Layout::Cell& cell : out.disc) out.blockOf.push_back(static_cast<std::uint8_t>(blockOf(cell.index)));
        // Every source of a code bit lies in one block and one pair of layers (checked by the tests
        // comparing these codes with the cylinders').
        const auto& sources = detail::codeSources();
        for (std::size_t q = 0; q < sources.size(); ++q) {
            const int c = sources[q].front();
            out.kept.push_back({static_cast<std::uint8_t>(blockOf(c % kSquareCells)), static_cast<std::uint8_t>(c / kSquareCells / 2),
                                static_cast<std::uint8_t>(q)});
        }
        return out;
    }();
    return l;
}

// Bit k set when layer k of the cell reaches the cell-on threshold.
unsigned layersOn(const Weights& s) {
    constexpr auto on = static_cast<float>(kCellOnThreshold);
#if defined(__SSE2__)
    const __m128 threshold = _mm_set1_ps(on);
    return static_cast<unsigned>(_mm_movemask_ps(_mm_cmpge_ps(_mm_load_ps(s.data()), threshold)) |
                                 _mm_movemask_ps(_mm_cmpge_ps(_mm_load_ps(s.data() + 4), threshold)) << 4);
#else
    unsigned bits = 0;
    for (unsigned k = 0; k < s.size(); ++k) bits |= static_cast<unsigned>(s[k] >= on) << k;
    return bits;
#endif
}

struct Neighbour {
    float x, y; // in the cylinder's frame, already rounded as the cylinders round them
    const Weights* weight;
};

struct Indexed {
    PreparedMinutia m;
    std::uint32_t source;
};

} // namespace

std::vector<std::uint32_t> centralFirst(std::span<const CompactMinutia> minutiae) {
    double cx = 0, cy = 0;
    for (const CompactMinutia& m : minutiae) {
        cx += m.x;
        cy += m.y;
    }
    if (!minutiae.empty()) {
        cx /= static_cast<double>(minutiae.size());
        cy /= static_cast<double>(minutiae.size());
    }
    std::vector<std::pair<double, std::uint32_t>> byDistance(minutiae.size());
    for (std::uint32_t i = 0; i < minutiae.size(); ++i)
        byDistance[i] = {(minutiae[i].x - cx) * (minutiae[i].x - cx) + (minutiae[i].y - cy) * (minutiae[i].y - cy), i};
    std::sort(byDistance.begin(), byDistance.end()); // ties by index
    std::vector<std::uint32_t> order;
    order.reserve(byDistance.size());
    for (const auto& entry : byDistance) order.push_back(entry.second);
    return order;
}

std::vector<MinutiaCode> minutiaCodes(std::span<const CompactMinutia> minutiae) {
    return minutiaCodes(minutiae, minutiae.size());
}

std::vector<MinutiaCode> minutiaCodes(std::span<const CompactMinutia> minutiae, std::size_t limit) {
    std::vector<MinutiaCode> codes(minutiae.size());
    const Layout& geometry = layout();
    if (geometry.disc.size() != static_cast<std::size_t>(MatchTemplate::kDiscCells)) return codes;
    // As a prepared template sees them: expanded to floats at 500 dpi, y up, at most the first
    // kMaxMinutiae (all of equal quality), sorted by direction with the same sort.
    const std::size_t count = std::min(minutiae.size(), MatchTemplate::kMaxMinutiae);
    std::vector<Indexed> all;
    all.reserve(count);
    std::vector<Point2> points;
    points.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const CompactMinutia& c = minutiae[i];
        const auto fx = static_cast<float>(c.x), fy = static_cast<float>(c.y);
        const auto fa = static_cast<float>(c.angle * kTwoPi / 65536.0);
        double a = std::fmod(static_cast<double>(fa), kTwoPi);
        if (a < 0) a += kTwoPi;
        all.push_back({{static_cast<float>(fx * 1.0), static_cast<float>(-fy * 1.0), static_cast<float>(a)}, static_cast<std::uint32_t>(i)});
        points.push_back({all.back().m.x, all.back().m.y});
    }
    const ConvexHull hull(std::move(points));
    std::sort(all.begin(), all.end(), [](const Indexed& p, const Indexed& q) { return p.m.angle < q.m.angle; });

    constexpr auto kCellSizeF = static_cast<float>(kCellSize);
    constexpr auto kCentreF = static_cast<float>((kSpatialCells - 1) / 2.0);
    constexpr auto kSpanF = static_cast<float>(kReach / kCellSize);
    constexpr auto kReach2F = static_cast<float>(kReach2);
    constexpr auto kStepsF = static_cast<float>(kSpatialStepsPerPixel2);
    const std::vector<float>& spatial = spatialTable();
    const std::size_t discCount = geometry.disc.size();
    std::vector<Neighbour> near;
    std::vector<float> cellX(discCount), cellY(discCount);
    std::vector<std::uint8_t> inside(discCount);
    static thread_local std::array<Weights, kSquareCells> sums{}; // all zero between minutiae
    // A minutia's neighbours in its own frame and which disc cells lie inside the print; false when
    // it has no usable cylinder.
    const auto neighbourhood = [&](std::size_t c) {
        const PreparedMinutia& m = all[c].m;
        const double ca = std::cos(m.angle), sa = std::sin(m.angle);
        near.clear();
        for (std::size_t o = 0; o < all.size(); ++o) {
            if (o == c) continue;
            const double dx = all[o].m.x - m.x, dy = all[o].m.y - m.y;
            if (dx * dx + dy * dy > (kRadius + kReach) * (kRadius + kReach)) continue;
            near.push_back({static_cast<float>(ca * dx + sa * dy), static_cast<float>(-sa * dx + ca * dy),
                            &directionWeightsFor(wrappedDiff(m.angle, all[o].m.angle))});
        }
        if (static_cast<int>(near.size()) < kMinNeighbours) return false;
        std::fill(inside.begin(), inside.end(), std::uint8_t{1});
        if (hull.containsDisc({m.x, m.y}, kRadius, kHullMargin)) return true;
        for (std::size_t k = 0; k < discCount; ++k) {
            cellX[k] = static_cast<float>(m.x + ca * geometry.disc[k].u - sa * geometry.disc[k].v);
            cellY[k] = static_cast<float>(m.y + sa * geometry.disc[k].u + ca * geometry.disc[k].v);
        }
        hull.keepInside(cellX, cellY, kHullMargin, inside);
        int valid = 0;
        for (const std::uint8_t in : inside) valid += in;
        return valid >= kMinValidCellShare * static_cast<double>(discCount);
    };
    // Most central first, so that with a limit only the minutiae that keep a code are computed (each
    // minutia's cells depend on its neighbours alone, not on the order they are visited in).
    std::vector<std::uint32_t> position(count); // compact index -> place in direction order
    for (std::uint32_t c = 0; c < all.size(); ++c) position[all[c].source] = c;
    std::size_t taken = 0;
    for (const std::uint32_t source : centralFirst(minutiae.first(count))) {
        if (taken == limit) break;
        const std::size_t c = position[source];
        if (!neighbourhood(c)) continue;
        ++taken;
        // Only cells of the disc are ever read, so a neighbour's reach is clipped to the disc's
        // columns in each row; the sums are cleared as they are read, ready for the next minutia.
        for (const Neighbour& n : near) {
            const float fi = n.x / kCellSizeF + kCentreF, fj = n.y / kCellSizeF + kCentreF;
            const int i0 = std::max(0, static_cast<int>(std::ceil(fi - kSpanF)));
            const int i1 = std::min(kSpatialCells - 1, static_cast<int>(std::floor(fi + kSpanF)));
            const int j0 = std::max(0, static_cast<int>(std::ceil(fj - kSpanF)));
            const int j1 = std::min(kSpatialCells - 1, static_cast<int>(std::floor(fj + kSpanF)));
            const Weights w = *n.weight;
            for (int j = j0; j <= j1; ++j) {
                const float dv = n.y - (static_cast<float>(j) - kCentreF) * kCellSizeF;
                const auto& row = geometry.rows[static_cast<std::size_t>(j)];
                const int from = std::max(i0, static_cast<int>(row.first)), to = std::min(i1, static_cast<int>(row.second));
                for (int i = from; i <= to; ++i) {
                    const float du = n.x - (static_cast<float>(i) - kCentreF) * kCellSizeF;
                    const float d2 = du * du + dv * dv;
                    if (d2 > kReach2F) continue;
                    const float sp = spatial[static_cast<unsigned>(static_cast<int>(d2 * kStepsF + 0.5f))];
                    Weights& cellSum = sums[static_cast<std::size_t>(j * kSpatialCells + i)];
                    for (std::size_t k = 0; k < cellSum.size(); ++k) cellSum[k] += sp * w[k];
                }
            }
        }
        // Which pairs of layers have a cell set, pooled over each 2 x 2 block of the square; then
        // the kept pooled cells are read off into the code.
        std::array<std::uint8_t, kBlocks> pooled{};
        for (std::size_t k = 0; k < discCount; ++k) {
            Weights& cellSum = sums[static_cast<std::size_t>(geometry.disc[k].index)];
            const unsigned layers = layersOn(cellSum);
            cellSum.fill(0.0f);
            const unsigned on = (layers | layers >> 1) & 0x15u; // bits 0, 2, 4: a layer of the pair is on
            pooled[geometry.blockOf[k]] |= static_cast<std::uint8_t>(inside[k] ? (on & 1u) | (on >> 1 & 2u) | (on >> 2 & 4u) : 0u);
        }
        MinutiaCode& code = codes[all[c].source];
        for (const Layout::Kept& kept : geometry.kept)
            code.bits[kept.bit / 64] |= static_cast<std::uint64_t>(pooled[kept.block] >> kept.group & 1u) << (kept.bit % 64);
    }
    return codes;
}

} // namespace fp

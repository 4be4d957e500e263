#include "match/MinutiaCode.h"

#include <array>
#include <cmath>
#include <numbers>
#include <random>

namespace fp {
namespace {

constexpr int kSamples = MinutiaCode::kWords * 64;

// Each sampled bit is the union of a few neighbouring cylinder cells: pooled bits are set about as
// often as not, so each one tells more than a single cell would. Which pooled cells are kept is a
// fixed, evenly drawn choice among those within the radius.
using Sources = std::vector<std::uint16_t>;
const std::vector<Sources>& samplePositions() {
    static const auto positions = [] {
        // 2 x 2 cells of two neighbouring layers: 156 pooled cells, of which 128 are kept. (Single
        // cells, or 2 x 2 cells of one layer, ranked the chance high scorers clearly worse.)
        constexpr int pool = 2, layerPool = 2;
        constexpr int n = mcc::kSpatialCells;
        constexpr double cell = 2.0 * mcc::kRadius / n;
        std::vector<Sources> disc;
        for (int k = 0; k < mcc::kAngularCells; k += layerPool)
            for (int j = 0; j < n; j += pool)
                for (int i = 0; i < n; i += pool) {
                    const double c = (pool - 1) / 2.0;
                    if (std::hypot((i + c - (n - 1) / 2.0) * cell, (j + c - (n - 1) / 2.0) * cell) > mcc::kRadius) continue;
                    Sources src;
                    for (int kk = k; kk < k + layerPool; ++kk)
                        for (int jj = j; jj < j + pool; ++jj)
                            for (int ii = i; ii < i + pool; ++ii) src.push_back(static_cast<std::uint16_t>(kk * n * n + jj * n + ii));
                    disc.push_back(src);
                }
        // Fisher-Yates on a fixed seed, written out so that every build draws the same cells.
        std::mt19937 rng(11);
        for (std::size_t i = disc.size() - 1; i > 0; --i) std::swap(disc[i], disc[rng() % (i + 1)]);
        disc.resize(std::min<std::size_t>(disc.size(), kSamples));
        return disc;
    }();
    return positions;
}

} // namespace

const std::vector<std::vector<std::uint16_t>>& detail::codeSources() { return samplePositions(); }

std::vector<MinutiaCode> minutiaCodes(std::span<const CompactMinutia> minutiae, const MatchTemplate& t) {
    std::vector<MinutiaCode> codes(minutiae.size());
    const auto& positions = samplePositions();
    // The prepared template keeps only usable minutiae, reordered: find each one's compact original
    // (the same integer position and direction to well within one compact unit).
    std::vector<bool> used(minutiae.size(), false);
    for (std::size_t m = 0; m < t.size(); ++m) {
        const PreparedMinutia& p = t.minutia(m);
        std::size_t match = minutiae.size();
        for (std::size_t i = 0; i < minutiae.size(); ++i) {
            if (used[i] || minutiae[i].x != static_cast<int>(std::lround(p.x)) || minutiae[i].y != -static_cast<int>(std::lround(p.y)))
                continue;
            double d = std::abs(minutiae[i].angle * 2 * std::numbers::pi / 65536.0 - p.angle);
            d = std::min(d, 2 * std::numbers::pi - d);
            if (d < 1e-3) {
                match = i;
                break;
            }
        }
        if (match == minutiae.size()) continue;
        used[match] = true;
        const auto cells = t.cells(m);
        MinutiaCode& code = codes[match];
        for (std::size_t q = 0; q < positions.size(); ++q)
            for (const int c : positions[q])
                if (cells[static_cast<std::size_t>(c / 64)] >> (c % 64) & 1) code.bits[q / 64] |= std::uint64_t{1} << (q % 64);
    }
    return codes;
}

} // namespace fp

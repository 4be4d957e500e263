#include "match/LocalSimilarity.h"

#include <bit>
#include <cmath>

namespace fp {

using namespace mcc;

float cylinderSimilarity(const MatchTemplate& a, std::size_t i, const MatchTemplate& b, std::size_t j) {
    double gap = std::abs(a.minutia(i).angle - b.minutia(j).angle);
    if (gap > std::numbers::pi) gap = 2 * std::numbers::pi - gap;
    if (gap > kMaxDirectionGap) return 0.0f;

    const std::uint64_t* ma = a.validMask(i).data();
    const std::uint64_t* mb = b.validMask(j).data();
    std::uint64_t common[kSpatialWords];
    int matchable = 0;
    for (int w = 0; w < kSpatialWords; ++w) {
        common[w] = ma[w] & mb[w];
        matchable += std::popcount(common[w]);
    }
    constexpr double kMinMatchable = kMinMatchableShare * kSpatialCells * kSpatialCells;
    if (matchable < kMinMatchable) return 0.0f;

    const std::uint64_t* ca = a.cells(i).data();
    const std::uint64_t* cb = b.cells(j).data();
    int na = 0, nb = 0, nx = 0;
    for (int k = 0; k < kAngularCells; ++k)
        for (int w = 0; w < kSpatialWords; ++w) {
            const std::uint64_t x = ca[k * kSpatialWords + w] & common[w];
            const std::uint64_t y = cb[k * kSpatialWords + w] & common[w];
            na += std::popcount(x);
            nb += std::popcount(y);
            nx += std::popcount(x ^ y);
        }
    if (na + nb == 0) return 0.0f;
    const float norm = std::sqrt(static_cast<float>(na)) + std::sqrt(static_cast<float>(nb));
    return 1.0f - std::sqrt(static_cast<float>(nx)) / norm;
}

} // namespace fp

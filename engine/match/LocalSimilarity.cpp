#include "match/LocalSimilarity.h"

#include <array>
#include <bit>
#include <cmath>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define FP_HAVE_AVX512_PATH 1
#endif

namespace fp {
namespace {

using namespace mcc;

constexpr int kMinMatchable = static_cast<int>(kMinMatchableShare * kSpatialCells * kSpatialCells + 0.999);

// Square roots of bit counts, looked up: three per cylinder pair is the bulk of the arithmetic.
const std::array<float, kCylinderWords * 64 + 1>& roots() {
    static const auto table = [] {
        std::array<float, kCylinderWords * 64 + 1> t{};
        for (std::size_t i = 0; i < t.size(); ++i) t[i] = std::sqrt(static_cast<float>(i));
        return t;
    }();
    return table;
}

float similarityFromCounts(int na, int nb, int nx) {
    if (na + nb == 0) return 0.0f;
    const auto& r = roots();
    return 1.0f - r[static_cast<std::size_t>(nx)] / (r[static_cast<std::size_t>(na)] + r[static_cast<std::size_t>(nb)]);
}

int commonMask(const std::uint64_t* ma, const std::uint64_t* mb, std::uint64_t* common) {
    int matchable = 0;
    for (int w = 0; w < kSpatialWords; ++w) {
        common[w] = ma[w] & mb[w];
        matchable += std::popcount(common[w]);
    }
    return matchable;
}

float scalarSimilarity(const std::uint64_t* ca, const std::uint64_t* cb, const std::uint64_t* common) {
    int na = 0, nb = 0, nx = 0;
    for (int k = 0; k < kAngularCells; ++k)
        for (int w = 0; w < kSpatialWords; ++w) {
            const std::uint64_t x = ca[k * kSpatialWords + w] & common[w];
            const std::uint64_t y = cb[k * kSpatialWords + w] & common[w];
            na += std::popcount(x);
            nb += std::popcount(y);
            nx += std::popcount(x ^ y);
        }
    return similarityFromCounts(na, nb, nx);
}

void collectScalar(const MatchTemplate& a, const MatchTemplate& b, std::vector<CandidatePair>& pairs) {
    std::uint64_t common[kSpatialWords];
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t j = 0; j < b.size(); ++j) {
            if (a.fullyInside(i) && b.fullyInside(j)) {
                // Bits are only ever set inside a cylinder's own mask: nothing to mask out.
                const std::uint64_t* ca = a.cells(i).data();
                const std::uint64_t* cb = b.cells(j).data();
                int nx = 0;
                for (int w = 0; w < kCylinderWords; ++w) nx += std::popcount(ca[w] ^ cb[w]);
                const float s = similarityFromCounts(a.setCount(i), b.setCount(j), nx);
                if (s > 0) pairs.push_back({s, static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(j)});
                continue;
            }
            if (commonMask(a.validMask(i).data(), b.validMask(j).data(), common) < kMinMatchable) continue;
            const float s = scalarSimilarity(a.cells(i).data(), b.cells(j).data(), common);
            if (s > 0) pairs.push_back({s, static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(j)});
        }
}

#ifdef FP_HAVE_AVX512_PATH
static_assert(kSpatialWords == 4 && kAngularCells == 6, "the vector path packs two layers per register");

// GCC's headers trip -Wmaybe-uninitialized inside the reduction intrinsics.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
__attribute__((target("avx512f,avx512vpopcntdq"))) void collectAvx512(const MatchTemplate& a, const MatchTemplate& b,
                                                                     std::vector<CandidatePair>& pairs) {
    for (std::size_t i = 0; i < a.size(); ++i) {
        const std::uint64_t* ca = a.cells(i).data();
        const std::uint64_t* maw = a.doubledMask(i);
        const __m512i ma = _mm512_loadu_si512(maw);
        const __m512i ca0 = _mm512_loadu_si512(ca), ca1 = _mm512_loadu_si512(ca + 8), ca2 = _mm512_loadu_si512(ca + 16);
        static_assert(kCylinderWords == 24, "three registers per cylinder");
        const bool aInside = a.fullyInside(i);
        for (std::size_t j = 0; j < b.size(); ++j) {
            if (aInside && b.fullyInside(j)) {
                const std::uint64_t* cb = b.cells(j).data();
                const __m512i sx = _mm512_add_epi64(
                    _mm512_add_epi64(_mm512_popcnt_epi64(_mm512_xor_si512(ca0, _mm512_loadu_si512(cb))),
                                     _mm512_popcnt_epi64(_mm512_xor_si512(ca1, _mm512_loadu_si512(cb + 8)))),
                    _mm512_popcnt_epi64(_mm512_xor_si512(ca2, _mm512_loadu_si512(cb + 16))));
                const float s = similarityFromCounts(a.setCount(i), b.setCount(j), static_cast<int>(_mm512_reduce_add_epi64(sx)));
                if (s > 0) pairs.push_back({s, static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(j)});
                continue;
            }
            const std::uint64_t* mbw = b.doubledMask(j);
            const int matchable = std::popcount(maw[0] & mbw[0]) + std::popcount(maw[1] & mbw[1]) +
                                  std::popcount(maw[2] & mbw[2]) + std::popcount(maw[3] & mbw[3]);
            if (matchable < kMinMatchable) continue;
            const __m512i common = _mm512_and_si512(ma, _mm512_loadu_si512(mbw));
            const std::uint64_t* cb = b.cells(j).data();
            const __m512i x0 = _mm512_and_si512(ca0, common), y0 = _mm512_and_si512(_mm512_loadu_si512(cb), common);
            const __m512i x1 = _mm512_and_si512(ca1, common), y1 = _mm512_and_si512(_mm512_loadu_si512(cb + 8), common);
            const __m512i x2 = _mm512_and_si512(ca2, common), y2 = _mm512_and_si512(_mm512_loadu_si512(cb + 16), common);
            const __m512i sa = _mm512_add_epi64(_mm512_add_epi64(_mm512_popcnt_epi64(x0), _mm512_popcnt_epi64(x1)),
                                                _mm512_popcnt_epi64(x2));
            const __m512i sb = _mm512_add_epi64(_mm512_add_epi64(_mm512_popcnt_epi64(y0), _mm512_popcnt_epi64(y1)),
                                                _mm512_popcnt_epi64(y2));
            const __m512i sx = _mm512_add_epi64(
                _mm512_add_epi64(_mm512_popcnt_epi64(_mm512_xor_si512(x0, y0)), _mm512_popcnt_epi64(_mm512_xor_si512(x1, y1))),
                _mm512_popcnt_epi64(_mm512_xor_si512(x2, y2)));
            // One horizontal sum for three counts: each lane holds at most 192, so they fit in
            // 21-bit fields of one 64-bit lane.
            const __m512i packed = _mm512_add_epi64(_mm512_add_epi64(sa, _mm512_slli_epi64(sb, 21)), _mm512_slli_epi64(sx, 42));
            const auto total = static_cast<std::uint64_t>(_mm512_reduce_add_epi64(packed));
            constexpr std::uint64_t kField = (std::uint64_t{1} << 21) - 1;
            const float s = similarityFromCounts(static_cast<int>(total & kField), static_cast<int>((total >> 21) & kField),
                                                 static_cast<int>(total >> 42));
            if (s > 0) pairs.push_back({s, static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(j)});
        }
    }
}
#pragma GCC diagnostic pop

using CollectFn = void (*)(const MatchTemplate&, const MatchTemplate&, std::vector<CandidatePair>&);
const CollectFn collectBest = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vpopcntdq") ? &collectAvx512
                                                                                            : &collectScalar;
}();
#endif

} // namespace

float cylinderSimilarity(const MatchTemplate& a, std::size_t i, const MatchTemplate& b, std::size_t j) {
    std::uint64_t common[kSpatialWords];
    if (commonMask(a.validMask(i).data(), b.validMask(j).data(), common) < kMinMatchable) return 0.0f;
    return scalarSimilarity(a.cells(i).data(), b.cells(j).data(), common);
}

void collectPairs(const MatchTemplate& a, const MatchTemplate& b, std::vector<CandidatePair>& pairs) {
#ifdef FP_HAVE_AVX512_PATH
    collectBest(a, b, pairs);
#else
    collectScalar(a, b, pairs);
#endif
}

} // namespace fp

#include "match/LocalSimilarity.h"

#include <array>
#include <atomic>
#include <bit>
#include <cmath>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define FP_HAVE_X86_PATHS 1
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

#ifdef FP_HAVE_X86_PATHS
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

static_assert(kSpatialWords == 4, "one layer per 256-bit register");

// Bits set in each byte of v: both nibbles looked up in a 16-entry table (Mula, Kurz & Lemire 2016).
__attribute__((target("avx2"))) inline __m256i byteCounts(__m256i v, __m256i table, __m256i lowNibbles) {
    const __m256i lo = _mm256_and_si256(v, lowNibbles);
    const __m256i hi = _mm256_and_si256(_mm256_srli_epi16(v, 4), lowNibbles);
    return _mm256_add_epi8(_mm256_shuffle_epi8(table, lo), _mm256_shuffle_epi8(table, hi));
}

__attribute__((target("avx2"))) inline std::uint64_t laneSum(__m256i v) {
    const __m128i s = _mm_add_epi64(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    return static_cast<std::uint64_t>(_mm_cvtsi128_si64(s)) + static_cast<std::uint64_t>(_mm_extract_epi64(s, 1));
}

__attribute__((target("avx2"))) inline __m256i load4(const std::uint64_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// Byte counts of up to six layers are summed before widening: a byte holds at most 6 x 8 = 48.
__attribute__((target("avx2"))) void collectAvx2(const MatchTemplate& a, const MatchTemplate& b,
                                                 std::vector<CandidatePair>& pairs) {
    const __m256i table = _mm256_setr_epi8(0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4, //
                                           0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4);
    const __m256i lowNibbles = _mm256_set1_epi8(0x0f);
    const __m256i zero = _mm256_setzero_si256();
    for (std::size_t i = 0; i < a.size(); ++i) {
        const std::uint64_t* ca = a.cells(i).data();
        __m256i layerA[kAngularCells];
        for (int k = 0; k < kAngularCells; ++k) layerA[k] = load4(ca + k * kSpatialWords);
        const std::uint64_t* maw = a.doubledMask(i);
        const __m256i ma = load4(maw);
        const bool aInside = a.fullyInside(i);
        for (std::size_t j = 0; j < b.size(); ++j) {
            const std::uint64_t* cb = b.cells(j).data();
            if (aInside && b.fullyInside(j)) {
                __m256i bytes = zero;
                for (int k = 0; k < kAngularCells; ++k)
                    bytes = _mm256_add_epi8(
                        bytes, byteCounts(_mm256_xor_si256(layerA[k], load4(cb + k * kSpatialWords)), table, lowNibbles));
                const auto nx = static_cast<int>(laneSum(_mm256_sad_epu8(bytes, zero)));
                const float s = similarityFromCounts(a.setCount(i), b.setCount(j), nx);
                if (s > 0) pairs.push_back({s, static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(j)});
                continue;
            }
            const std::uint64_t* mbw = b.doubledMask(j);
            const int matchable = std::popcount(maw[0] & mbw[0]) + std::popcount(maw[1] & mbw[1]) +
                                  std::popcount(maw[2] & mbw[2]) + std::popcount(maw[3] & mbw[3]);
            if (matchable < kMinMatchable) continue;
            const __m256i common = _mm256_and_si256(ma, load4(mbw));
            __m256i bytesA = zero, bytesB = zero, bytesX = zero;
            for (int k = 0; k < kAngularCells; ++k) {
                const __m256i x = _mm256_and_si256(layerA[k], common);
                const __m256i y = _mm256_and_si256(load4(cb + k * kSpatialWords), common);
                bytesA = _mm256_add_epi8(bytesA, byteCounts(x, table, lowNibbles));
                bytesB = _mm256_add_epi8(bytesB, byteCounts(y, table, lowNibbles));
                bytesX = _mm256_add_epi8(bytesX, byteCounts(_mm256_xor_si256(x, y), table, lowNibbles));
            }
            // Each 64-bit lane of a byte-sum holds at most 8 x 48 = 384: three counts share one lane.
            const __m256i packed =
                _mm256_add_epi64(_mm256_add_epi64(_mm256_sad_epu8(bytesA, zero), _mm256_slli_epi64(_mm256_sad_epu8(bytesB, zero), 21)),
                                 _mm256_slli_epi64(_mm256_sad_epu8(bytesX, zero), 42));
            const std::uint64_t total = laneSum(packed);
            constexpr std::uint64_t kField = (std::uint64_t{1} << 21) - 1;
            const float s = similarityFromCounts(static_cast<int>(total & kField), static_cast<int>((total >> 21) & kField),
                                                 static_cast<int>(total >> 42));
            if (s > 0) pairs.push_back({s, static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(j)});
        }
    }
}

using CollectFn = void (*)(const MatchTemplate&, const MatchTemplate&, std::vector<CandidatePair>&);

bool cpuHas(detail::BitCounting variant) {
    __builtin_cpu_init();
    switch (variant) {
    case detail::BitCounting::Popcnt: return true;
    case detail::BitCounting::Avx2: return __builtin_cpu_supports("avx2");
    case detail::BitCounting::Avx512:
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vpopcntdq");
    }
    return false;
}

CollectFn collectorOf(detail::BitCounting variant) {
    switch (variant) {
    case detail::BitCounting::Avx2: return &collectAvx2;
    case detail::BitCounting::Avx512: return &collectAvx512;
    case detail::BitCounting::Popcnt: break;
    }
    return &collectScalar;
}
#else
using CollectFn = void (*)(const MatchTemplate&, const MatchTemplate&, std::vector<CandidatePair>&);
bool cpuHas(detail::BitCounting variant) { return variant == detail::BitCounting::Popcnt; }
CollectFn collectorOf(detail::BitCounting) { return &collectScalar; }
#endif

detail::BitCounting fastestVariant() {
    for (auto v : {detail::BitCounting::Avx512, detail::BitCounting::Avx2})
        if (cpuHas(v)) return v;
    return detail::BitCounting::Popcnt;
}

struct InUse {
    std::atomic<CollectFn> collect;
    std::atomic<detail::BitCounting> variant;
};

InUse& inUse() {
    static InUse state{collectorOf(fastestVariant()), fastestVariant()};
    return state;
}

} // namespace

float cylinderSimilarity(const MatchTemplate& a, std::size_t i, const MatchTemplate& b, std::size_t j) {
    std::uint64_t common[kSpatialWords];
    if (commonMask(a.validMask(i).data(), b.validMask(j).data(), common) < kMinMatchable) return 0.0f;
    return scalarSimilarity(a.cells(i).data(), b.cells(j).data(), common);
}

void collectPairs(const MatchTemplate& a, const MatchTemplate& b, std::vector<CandidatePair>& pairs) {
    inUse().collect.load(std::memory_order_relaxed)(a, b, pairs);
}

namespace detail {

bool bitCountingAvailable(BitCounting variant) { return cpuHas(variant); }

BitCounting bitCountingInUse() { return inUse().variant.load(std::memory_order_relaxed); }

bool useBitCounting(BitCounting variant) {
    if (!cpuHas(variant)) return false;
    inUse().collect.store(collectorOf(variant), std::memory_order_relaxed);
    inUse().variant.store(variant, std::memory_order_relaxed);
    return true;
}

const char* bitCountingName(BitCounting variant) {
    switch (variant) {
    case BitCounting::Popcnt: return "popcnt";
    case BitCounting::Avx2: return "avx2";
    case BitCounting::Avx512: return "avx512";
    }
    return "?";
}

} // namespace detail

} // namespace fp

// AVX2 bit counting: each byte's bits looked up by nibble in a 16-entry table with vpshufb, byte
// counts summed across layers and then widened with vpsadbw (Mula, Kurz & Lemire 2016).
#include "match/LocalSimilarityKernels.h"

#ifdef FP_HAVE_X86_PATHS
#include <immintrin.h>

namespace fp::local {
namespace {

using mcc::kAngularCells;
using mcc::kSpatialWords;
static_assert(kSpatialWords == 4, "one layer per 256-bit register");

// Helpers are forced inline; the counts are left to the inliner, which puts them into the
// loop once it sits in the entry point below (forcing them would fail inside the generic loop).
#define FP_AVX2_HELPER __attribute__((target("avx2"), always_inline))
#define FP_AVX2 __attribute__((target("avx2")))

FP_AVX2_HELPER inline __m256i load(const std::uint64_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }

FP_AVX2_HELPER inline __m256i byteCounts(__m256i v) {
    const __m256i table = _mm256_setr_epi8(0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4, //
                                           0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4);
    const __m256i lowNibbles = _mm256_set1_epi8(0x0f);
    const __m256i lo = _mm256_and_si256(v, lowNibbles);
    const __m256i hi = _mm256_and_si256(_mm256_srli_epi16(v, 4), lowNibbles);
    return _mm256_add_epi8(_mm256_shuffle_epi8(table, lo), _mm256_shuffle_epi8(table, hi));
}

// Byte counts of all six layers fit a byte (at most 6 x 8 = 48, or 56 for weighted planes); their
// sums over eight bytes (at most 448) fit 21-bit fields, so up to three counts share one
// horizontal sum.
FP_AVX2_HELPER inline __m256i widened(__m256i bytes) { return _mm256_sad_epu8(bytes, _mm256_setzero_si256()); }

FP_AVX2_HELPER inline std::uint64_t laneSum(__m256i v) {
    const __m128i s = _mm_add_epi64(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    return static_cast<std::uint64_t>(_mm_cvtsi128_si64(s)) + static_cast<std::uint64_t>(_mm_extract_epi64(s, 1));
}

constexpr std::uint64_t kField = (std::uint64_t{1} << 21) - 1;

struct Avx2Counting {
    static constexpr bool kUsesPlanes = true;

    FP_AVX2 static int xorCount(const std::uint64_t* ca, const std::uint64_t* cb) {
        __m256i bytes = _mm256_setzero_si256();
        for (int k = 0; k < kAngularCells; ++k)
            bytes = _mm256_add_epi8(bytes, byteCounts(_mm256_xor_si256(load(ca + k * kSpatialWords), load(cb + k * kSpatialWords))));
        return static_cast<int>(laneSum(widened(bytes)));
    }

    // Byte counts of the three planes under a mask, weighted 1, 2 and 4 (at most 56 a byte).
    FP_AVX2 static __m256i maskedBytes(const std::uint64_t* planes, __m256i mask) {
        __m256i bytes = byteCounts(_mm256_and_si256(load(planes + 2 * kSpatialWords), mask));
        bytes = _mm256_add_epi8(bytes, bytes);
        bytes = _mm256_add_epi8(bytes, byteCounts(_mm256_and_si256(load(planes + kSpatialWords), mask)));
        bytes = _mm256_add_epi8(bytes, bytes);
        return _mm256_add_epi8(bytes, byteCounts(_mm256_and_si256(load(planes), mask)));
    }

    FP_AVX2 static __m256i sharedBytes(const std::uint64_t* ca, const std::uint64_t* cb) {
        __m256i bytes = _mm256_setzero_si256();
        for (int k = 0; k < kAngularCells; ++k)
            bytes = _mm256_add_epi8(bytes, byteCounts(_mm256_and_si256(load(ca + k * kSpatialWords), load(cb + k * kSpatialWords))));
        return bytes;
    }

    FP_AVX2 static MaskedAndShared maskedAndShared(CylinderView p, const std::uint64_t* m, const std::uint64_t* q) {
        const __m256i masked = maskedBytes(p.planes, load(m)), shared = sharedBytes(p.cells, q);
        const std::uint64_t total = laneSum(_mm256_add_epi64(widened(masked), _mm256_slli_epi64(widened(shared), 21)));
        return {static_cast<int>(total & kField), static_cast<int>(total >> 21)};
    }

    FP_AVX2 static BothMasked bothMasked(CylinderView a, const std::uint64_t* ma, CylinderView b, const std::uint64_t* mb) {
        const __m256i countA = maskedBytes(a.planes, load(mb)), countB = maskedBytes(b.planes, load(ma));
        const __m256i shared = sharedBytes(a.cells, b.cells);
        const __m256i packed = _mm256_add_epi64(_mm256_add_epi64(widened(countA), _mm256_slli_epi64(widened(countB), 21)),
                                                _mm256_slli_epi64(widened(shared), 42));
        const std::uint64_t total = laneSum(packed);
        return {static_cast<int>(total & kField), static_cast<int>((total >> 21) & kField), static_cast<int>(total >> 42)};
    }
};

#undef FP_AVX2
#undef FP_AVX2_HELPER

} // namespace

__attribute__((target("avx2"))) void collectAvx2(const MatchTemplate& a, const MatchTemplate& b,
                                                 std::vector<CandidatePair>& pairs) {
    collectWith<Avx2Counting>(a, b, pairs);
}

} // namespace fp::local
#endif

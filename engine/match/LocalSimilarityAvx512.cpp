// AVX-512 bit counting (VPOPCNTDQ): a cylinder is three registers of two layers each, and a mask
// stored twice over covers two layers at once.
#include "match/LocalSimilarityKernels.h"

#ifdef FP_HAVE_X86_PATHS
#include <immintrin.h>

namespace fp::local {
namespace {

static_assert(mcc::kSpatialWords == 4 && mcc::kAngularCells == 6, "two layers per register, three per cylinder");

// GCC's headers trip -Wmaybe-uninitialized inside the reduction intrinsics.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

// Helpers are forced inline; the counts are left to the inliner, which puts them into the
// loop once it sits in the entry point below (forcing them would fail inside the generic loop).
#define FP_AVX512_HELPER __attribute__((target("avx512f,avx512vpopcntdq"), always_inline))
#define FP_AVX512 __attribute__((target("avx512f,avx512vpopcntdq")))

FP_AVX512_HELPER inline __m512i load(const std::uint64_t* p) { return _mm512_loadu_si512(p); }

FP_AVX512_HELPER inline __m512i count(__m512i v) { return _mm512_popcnt_epi64(v); }

// Each lane counts at most 3 x 64 bits, so up to three counts share one 64-bit lane in 21-bit fields.
constexpr std::uint64_t kField = (std::uint64_t{1} << 21) - 1;

FP_AVX512_HELPER inline std::uint64_t total(__m512i v) { return static_cast<std::uint64_t>(_mm512_reduce_add_epi64(v)); }

struct Avx512Counting {
    // Three registers of layers count as fast as two of planes would.
    static constexpr bool kUsesPlanes = false;

    FP_AVX512 static int xorCount(const std::uint64_t* ca, const std::uint64_t* cb) {
        const __m512i sum = _mm512_add_epi64(_mm512_add_epi64(count(_mm512_xor_si512(load(ca), load(cb))),
                                                              count(_mm512_xor_si512(load(ca + 8), load(cb + 8)))),
                                             count(_mm512_xor_si512(load(ca + 16), load(cb + 16))));
        return static_cast<int>(total(sum));
    }

    FP_AVX512 static MaskedAndShared maskedAndShared(CylinderView view, const std::uint64_t* m, const std::uint64_t* q) {
        const __m512i mask = load(m);
        const __m512i p0 = load(view.cells), p1 = load(view.cells + 8), p2 = load(view.cells + 16);
        const __m512i masked = _mm512_add_epi64(
            _mm512_add_epi64(count(_mm512_and_si512(p0, mask)), count(_mm512_and_si512(p1, mask))), count(_mm512_and_si512(p2, mask)));
        const __m512i shared = _mm512_add_epi64(_mm512_add_epi64(count(_mm512_and_si512(p0, load(q))), count(_mm512_and_si512(p1, load(q + 8)))),
                                                count(_mm512_and_si512(p2, load(q + 16))));
        const std::uint64_t t = total(_mm512_add_epi64(masked, _mm512_slli_epi64(shared, 21)));
        return {static_cast<int>(t & kField), static_cast<int>(t >> 21)};
    }

    FP_AVX512 static BothMasked bothMasked(CylinderView a, const std::uint64_t* ma, CylinderView b, const std::uint64_t* mb) {
        const __m512i maskA = load(ma), maskB = load(mb);
        const __m512i a0 = load(a.cells), a1 = load(a.cells + 8), a2 = load(a.cells + 16);
        const __m512i b0 = load(b.cells), b1 = load(b.cells + 8), b2 = load(b.cells + 16);
        const __m512i countA = _mm512_add_epi64(
            _mm512_add_epi64(count(_mm512_and_si512(a0, maskB)), count(_mm512_and_si512(a1, maskB))), count(_mm512_and_si512(a2, maskB)));
        const __m512i countB = _mm512_add_epi64(
            _mm512_add_epi64(count(_mm512_and_si512(b0, maskA)), count(_mm512_and_si512(b1, maskA))), count(_mm512_and_si512(b2, maskA)));
        const __m512i shared = _mm512_add_epi64(
            _mm512_add_epi64(count(_mm512_and_si512(a0, b0)), count(_mm512_and_si512(a1, b1))), count(_mm512_and_si512(a2, b2)));
        const std::uint64_t t =
            total(_mm512_add_epi64(_mm512_add_epi64(countA, _mm512_slli_epi64(countB, 21)), _mm512_slli_epi64(shared, 42)));
        return {static_cast<int>(t & kField), static_cast<int>((t >> 21) & kField), static_cast<int>(t >> 42)};
    }
};

#undef FP_AVX512
#undef FP_AVX512_HELPER

} // namespace

__attribute__((target("avx512f,avx512vpopcntdq"))) void collectAvx512(const MatchTemplate& a, const MatchTemplate& b,
                                                                     std::vector<CandidatePair>& pairs) {
    collectWith<Avx512Counting>(a, b, pairs);
}

#pragma GCC diagnostic pop

} // namespace fp::local
#endif

/*
 * Works out the similarity of minutia cylinders, one pair at a time through the plain
 * mask-and-count definition, or for all pairs of two templates through whichever bit-counting
 * collector is selected. The shared state in inUse, a collector pointer and its variant tag, is
 * set on first use to the fastest variant cpuHas reports. collectPairs reads that pointer on every
 * call. useBitCounting swaps it at run time, but only for a variant the processor can run.
 */
#include "match/LocalSimilarity.h"

#include "match/LocalSimilarityKernels.h"

#include <atomic>
#include <bit>

namespace fp {
namespace {

using namespace mcc;
using local::BothMasked;
using local::MaskedAndShared;

// The plain definition, one pair at a time: the yardstick the fast variants are held to.
int commonMask(const std::uint64_t* ma, const std::uint64_t* mb, std::uint64_t* common) {
    // Counts the cells both masks admit; cylinderSimilarity gives up with 0 below kMinMatchable
    // before doing the costlier per-layer counting.
    int matchable = 0;
    for (int w = 0; w < kSpatialWords; ++w) {
        common[w] = ma[w] & mb[w];
        matchable += std::popcount(common[w]);
    }
    return matchable;
}

float maskedSimilarity(const std::uint64_t* ca, const std::uint64_t* cb, const std::uint64_t* common) {
    int na = 0, nb = 0, nx = 0;
    for (int k = 0; k < kAngularCells; ++k)
        for (int w = 0; w < kSpatialWords; ++w) {
            // Each angular layer is cut by the same spatial mask, so a cell outside either print
            // counts toward none of na, nb and nx.
            const std::uint64_t x = ca[k * kSpatialWords + w] & common[w];
            const std::uint64_t y = cb[k * kSpatialWords + w] & common[w];
            na += std::popcount(x);
            nb += std::popcount(y);
            nx += std::popcount(x ^ y);
        }
    // Example: na = nb = 100 and nx = 0 gives 1 - 0 / (10 + 10) = 1; with nx = 100 it gives 1 - 10
    // / 20 = 0.5.
    return local::similarityFromCounts(local::roots(), na, nb, nx);
}

// 64 bits at a time with the popcnt instruction (or whatever std::popcount becomes elsewhere).
struct PopcntCounting {
    static constexpr bool kUsesPlanes = true;

    static int xorCount(const std::uint64_t* ca, const std::uint64_t* cb) {
        int n = 0;
        for (int w = 0; w < kCylinderWords; ++w) n += std::popcount(ca[w] ^ cb[w]);
        return n;
    }

    // A cell's plane bits spell how many of the six layers set it; for example, set in five layers
    // it has bits 1, 0, 1, counted as 1 + 4 = 5, so weighted popcounts give the layers' total
    // under the mask.
    static int maskedCount(const std::uint64_t* planes, const std::uint64_t* m) {
        int n = 0;
        for (int w = 0; w < kSpatialWords; ++w)
            n += std::popcount(planes[w] & m[w]) + 2 * std::popcount(planes[kSpatialWords + w] & m[w]) +
                 4 * std::popcount(planes[2 * kSpatialWords + w] & m[w]);
        return n;
    }
    static int sharedCount(const std::uint64_t* ca, const std::uint64_t* cb) {
        int n = 0;
        for (int w = 0; w < kCylinderWords; ++w) n += std::popcount(ca[w] & cb[w]);
        return n;
    }
    static MaskedAndShared maskedAndShared(local::CylinderView p, const std::uint64_t* m, const std::uint64_t* q) {
        return {maskedCount(p.planes, m), sharedCount(p.cells, q)};
    }
    static BothMasked bothMasked(local::CylinderView a, const std::uint64_t* ma, local::CylinderView b, const std::uint64_t* mb) {
        return {maskedCount(a.planes, mb), maskedCount(b.planes, ma), sharedCount(a.cells, b.cells)};
    }
};

void collectPopcnt(const MatchTemplate& a, const MatchTemplate& b, std::vector<CandidatePair>& pairs) {
    local::collectWith<PopcntCounting>(a, b, pairs);
}

using CollectFn = void (*)(const MatchTemplate&, const MatchTemplate&, std::vector<CandidatePair>&);

#ifdef FP_HAVE_X86_PATHS
using local::collectAvx2;
using local::collectAvx512;

bool cpuHas(detail::BitCounting variant) {
    // Must run before __builtin_cpu_supports is queried; the AVX-512 path needs both the
    // foundation set and VPOPCNTDQ.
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
    // Popcnt, and any value outside the enumerators, falls back to the portable collector.
    return &collectPopcnt;
}
#else
bool cpuHas(detail::BitCounting variant) { return variant == detail::BitCounting::Popcnt; }
CollectFn collectorOf(detail::BitCounting) { return &collectPopcnt; }
#endif

detail::BitCounting fastestVariant() {
    // AVX-512 is tried before AVX2, so the widest supported variant wins.
    for (auto v : {detail::BitCounting::Avx512, detail::BitCounting::Avx2})
        if (cpuHas(v)) return v;
    return detail::BitCounting::Popcnt;
}

struct InUse {
    std::atomic<CollectFn> collect;
    std::atomic<detail::BitCounting> variant;
};

InUse& inUse() {
    // A function-local static, so its initialisation runs once even when first reached from
    // several threads.
    static InUse state{collectorOf(fastestVariant()), fastestVariant()};
    return state;
}

} // namespace

float cylinderSimilarity(const MatchTemplate& a, std::size_t i, const MatchTemplate& b, std::size_t j) {
    std::uint64_t common[kSpatialWords];
    if (commonMask(a.validMask(i).data(), b.validMask(j).data(), common) < local::kMinMatchable) return 0.0f;
    return maskedSimilarity(a.cells(i).data(), b.cells(j).data(), common);
}

void collectPairs(const MatchTemplate& a, const MatchTemplate& b, std::vector<CandidatePair>& pairs) {
    // The pointer is read whole, so a call racing with useBitCounting runs either the old
    // collector or the new one.
    inUse().collect.load(std::memory_order_relaxed)(a, b, pairs);
}

namespace detail {

bool bitCountingAvailable(BitCounting variant) { return cpuHas(variant); }

BitCounting bitCountingInUse() { return inUse().variant.load(std::memory_order_relaxed); }

bool useBitCounting(BitCounting variant) {
    // Checked before anything is stored, so collectPairs never points at code the processor cannot
    // execute.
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
    // Reached only for a value outside the three enumerators.
    return "?";
}

} // namespace detail

} // namespace fp

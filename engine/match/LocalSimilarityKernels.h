#pragma once
// Inside the matcher: the loop over all cylinder pairs behind collectPairs, written once for every
// bit-counting variant. A variant supplies three counts (struct with static functions):
//   int xorCount(ca, cb)                     |ca xor cb|, for two cylinders wholly inside their prints
//   MaskedAndShared maskedAndShared(p, m, q) |p and m|, |p.cells and q|  (m: a doubled mask)
//   BothMasked bothMasked(a, ma, b, mb)      |a and mb|, |b and ma|, |a.cells and b.cells|
// and says whether it wants the layer-count planes (kUsesPlanes) for its masked counts.
// Cylinder bits lie only inside their own mask and a mask only inside the disc, so over the cells
// both cylinders can see, x = ca and mb, y = cb and ma, and x xor y has |x| + |y| - 2 |ca and cb|
// bits: an exact identity, so every variant and the plain definition agree to the last bit.
#include "match/Consolidation.h"
#include "match/MatchTemplate.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

namespace fp::local {

inline constexpr int kMinMatchable =
    static_cast<int>(mcc::kMinMatchableShare * mcc::kSpatialCells * mcc::kSpatialCells + 0.999);

// A cylinder's layers, and when the variant wants them, its layer-count planes (layerCountPlanes).
struct CylinderView {
    const std::uint64_t* cells;
    const std::uint64_t* planes;
};

inline constexpr int kPlaneWords = 3 * mcc::kSpatialWords;

// For each cell, how many of the six layers have it set, as three bit planes of weight 1, 2 and 4
// (carry-save addition). Counting a cylinder under a mask then takes three words per spatial word
// instead of six; a mask is the same for every layer, so nothing is lost.
inline void layerCountPlanes(const std::uint64_t* c, std::uint64_t* planes) {
    static_assert(mcc::kAngularCells == 6, "the adders below take six layers");
    constexpr int W = mcc::kSpatialWords;
    for (int w = 0; w < W; ++w) {
        const std::uint64_t l0 = c[w], l1 = c[W + w], l2 = c[2 * W + w];
        const std::uint64_t l3 = c[3 * W + w], l4 = c[4 * W + w], l5 = c[5 * W + w];
        const std::uint64_t s1 = l0 ^ l1 ^ l2, c1 = (l0 & l1) | (l2 & (l0 ^ l1));
        const std::uint64_t s2 = l3 ^ l4 ^ l5, c2 = (l3 & l4) | (l5 & (l3 ^ l4));
        const std::uint64_t t = s1 & s2;
        planes[w] = s1 ^ s2;
        planes[W + w] = c1 ^ c2 ^ t;
        planes[2 * W + w] = (c1 & c2) | (t & (c1 ^ c2));
    }
}

struct MaskedAndShared {
    int masked, shared;
};
struct BothMasked {
    int a, b, shared;
};

// Square roots of bit counts, looked up: three per cylinder pair is the bulk of the arithmetic.
inline const float* roots() {
    static const auto table = [] {
        std::array<float, mcc::kCylinderWords * 64 + 1> t{};
        for (std::size_t i = 0; i < t.size(); ++i) t[i] = std::sqrt(static_cast<float>(i));
        return t;
    }();
    return table.data();
}

inline float similarityFromCounts(const float* root, int na, int nb, int nx) {
    if (na + nb == 0) return 0.0f;
    return 1.0f - root[nx] / (root[na] + root[nb]);
}

inline int matchableCells(const std::uint64_t* ma, const std::uint64_t* mb) {
    int n = 0;
    for (int w = 0; w < mcc::kSpatialWords; ++w) n += std::popcount(ma[w] & mb[w]);
    return n;
}

// The candidate's minutiae by kind of cylinder; cut ones that can never share enough cells are left
// out. Separate runs keep the inner loops free of unpredictable branches.
struct Partners {
    std::array<std::uint8_t, MatchTemplate::kMaxMinutiae> inside, cut;
    int insideCount = 0, cutCount = 0;

    explicit Partners(const MatchTemplate& b) {
        for (std::size_t j = 0; j < b.size(); ++j) {
            if (b.fullyInside(j))
                inside[static_cast<std::size_t>(insideCount++)] = static_cast<std::uint8_t>(j);
            else if (b.validCount(j) >= kMinMatchable)
                cut[static_cast<std::size_t>(cutCount++)] = static_cast<std::uint8_t>(j);
        }
    }
};

// Each variant's entry point carries its target attribute and inlines this, so the counts inline too.
template <class Counting>
[[gnu::always_inline]] inline void collectWith(const MatchTemplate& a, const MatchTemplate& b,
                                               std::vector<CandidatePair>& pairs) {
    static_assert(MatchTemplate::kMaxMinutiae <= 256, "indices are kept in bytes");
    const float* root = roots();
    const Partners partners(b);
    pairs.reserve(pairs.size() + a.size() * b.size());
    // Planes of every candidate cylinder, made once per comparison; the probe's, once per row.
    thread_local std::vector<std::uint64_t> planesOfB;
    std::array<std::uint64_t, kPlaneWords> planesOfA{};
    if constexpr (Counting::kUsesPlanes) {
        planesOfB.resize(b.size() * kPlaneWords);
        for (std::size_t j = 0; j < b.size(); ++j) layerCountPlanes(b.cells(j).data(), planesOfB.data() + j * kPlaneWords);
    }
    auto viewOfB = [&](std::size_t j) {
        return CylinderView{b.cells(j).data(), Counting::kUsesPlanes ? planesOfB.data() + j * kPlaneWords : nullptr};
    };
    // Counts of one probe minutia against every candidate minutia, turned into similarities in a
    // second pass: apart, both loops keep many pairs in flight instead of waiting on each division.
    // The minutiae left out of `partners` keep counts of 0, i.e. similarity 0.
    std::array<std::uint16_t, MatchTemplate::kMaxMinutiae> na{}, nb{}, nx{};
    // Counts lie in [0, 1536] by construction; the clamp only keeps a broken invariant from
    // turning into a read far outside the root table.
    auto setCounts = [&](std::size_t j, int countA, int countB, int countX) {
        na[j] = static_cast<std::uint16_t>(countA);
        nb[j] = static_cast<std::uint16_t>(countB);
        nx[j] = static_cast<std::uint16_t>(std::max(countX, 0));
    };
    for (std::size_t i = 0; i < a.size(); ++i) {
        const std::uint64_t* ca = a.cells(i).data();
        const std::uint64_t* ma = a.doubledMask(i);
        if (!a.fullyInside(i) && a.validCount(i) < kMinMatchable) continue; // shares too little with anything
        if constexpr (Counting::kUsesPlanes) layerCountPlanes(ca, planesOfA.data());
        const CylinderView viewOfA{ca, planesOfA.data()};
        if (a.fullyInside(i)) {
            // Every cell b can see, a can see too.
            const int countA = a.setCount(i);
            for (int n = 0; n < partners.insideCount; ++n) {
                const std::size_t j = partners.inside[static_cast<std::size_t>(n)];
                setCounts(j, countA, b.setCount(j), Counting::xorCount(ca, b.cells(j).data()));
            }
            for (int n = 0; n < partners.cutCount; ++n) {
                const std::size_t j = partners.cut[static_cast<std::size_t>(n)];
                const MaskedAndShared c = Counting::maskedAndShared(viewOfA, b.doubledMask(j), b.cells(j).data());
                setCounts(j, c.masked, b.setCount(j), c.masked + b.setCount(j) - 2 * c.shared);
            }
        } else {
            const int countA = a.setCount(i);
            for (int n = 0; n < partners.insideCount; ++n) {
                const std::size_t j = partners.inside[static_cast<std::size_t>(n)];
                const MaskedAndShared c = Counting::maskedAndShared(viewOfB(j), ma, ca);
                setCounts(j, countA, c.masked, countA + c.masked - 2 * c.shared);
            }
            for (int n = 0; n < partners.cutCount; ++n) {
                const std::size_t j = partners.cut[static_cast<std::size_t>(n)];
                const std::uint64_t* mb = b.doubledMask(j);
                if (matchableCells(ma, mb) < kMinMatchable) {
                    setCounts(j, 0, 0, 0);
                    continue;
                }
                const BothMasked c = Counting::bothMasked(viewOfA, ma, viewOfB(j), mb);
                setCounts(j, c.a, c.b, c.a + c.b - 2 * c.shared);
            }
        }
        for (std::size_t j = 0; j < b.size(); ++j)
            if (const float s = similarityFromCounts(root, na[j], nb[j], nx[j]); s > 0)
                pairs.push_back({s, static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(j)});
    }
}

#if defined(__x86_64__) && defined(__GNUC__)
#define FP_HAVE_X86_PATHS 1
// Compiled for their instruction sets: call only when the processor has them.
void collectAvx2(const MatchTemplate& a, const MatchTemplate& b, std::vector<CandidatePair>& pairs);
void collectAvx512(const MatchTemplate& a, const MatchTemplate& b, std::vector<CandidatePair>& pairs);
#endif

} // namespace fp::local

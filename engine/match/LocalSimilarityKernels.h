#pragma once
// Inside the matcher: the loop over all cylinder pairs behind collectPairs, written once for every
// bit-counting variant. A variant supplies three counts (struct with static functions):
//   int xorCount(ca, cb)                     |ca xor cb|, for two cylinders wholly inside their prints
//   MaskedAndShared maskedAndShared(p, m, q) |p and m|, |p and q|  (m: a doubled mask)
//   BothMasked bothMasked(ca, ma, cb, mb)    |ca and mb|, |cb and ma|, |ca and cb|
// Cylinder bits lie only inside their own mask and a mask only inside the disc, so over the cells
// both cylinders can see, x = ca and mb, y = cb and ma, and x xor y has |x| + |y| - 2 |ca and cb|
// bits: an exact identity, so every variant and the plain definition agree to the last bit.
#include "match/Consolidation.h"
#include "match/MatchTemplate.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

namespace fp::local {

inline constexpr int kMinMatchable =
    static_cast<int>(mcc::kMinMatchableShare * mcc::kSpatialCells * mcc::kSpatialCells + 0.999);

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
    // Counts of one probe minutia against every candidate minutia, turned into similarities in a
    // second pass: apart, both loops keep many pairs in flight instead of waiting on each division.
    // The minutiae left out of `partners` keep counts of 0, i.e. similarity 0.
    std::array<std::uint16_t, MatchTemplate::kMaxMinutiae> na{}, nb{}, nx{};
    auto setCounts = [&](std::size_t j, int countA, int countB, int countX) {
        na[j] = static_cast<std::uint16_t>(countA);
        nb[j] = static_cast<std::uint16_t>(countB);
        nx[j] = static_cast<std::uint16_t>(countX);
    };
    for (std::size_t i = 0; i < a.size(); ++i) {
        const std::uint64_t* ca = a.cells(i).data();
        const std::uint64_t* ma = a.doubledMask(i);
        if (a.fullyInside(i)) {
            // Every cell b can see, a can see too.
            const int countA = a.setCount(i);
            for (int n = 0; n < partners.insideCount; ++n) {
                const std::size_t j = partners.inside[static_cast<std::size_t>(n)];
                setCounts(j, countA, b.setCount(j), Counting::xorCount(ca, b.cells(j).data()));
            }
            for (int n = 0; n < partners.cutCount; ++n) {
                const std::size_t j = partners.cut[static_cast<std::size_t>(n)];
                const MaskedAndShared c = Counting::maskedAndShared(ca, b.doubledMask(j), b.cells(j).data());
                setCounts(j, c.masked, b.setCount(j), c.masked + b.setCount(j) - 2 * c.shared);
            }
        } else {
            if (a.validCount(i) < kMinMatchable) continue; // shares too little with anything
            const int countA = a.setCount(i);
            for (int n = 0; n < partners.insideCount; ++n) {
                const std::size_t j = partners.inside[static_cast<std::size_t>(n)];
                const MaskedAndShared c = Counting::maskedAndShared(b.cells(j).data(), ma, ca);
                setCounts(j, countA, c.masked, countA + c.masked - 2 * c.shared);
            }
            for (int n = 0; n < partners.cutCount; ++n) {
                const std::size_t j = partners.cut[static_cast<std::size_t>(n)];
                const std::uint64_t* mb = b.doubledMask(j);
                if (matchableCells(ma, mb) < kMinMatchable) {
                    setCounts(j, 0, 0, 0);
                    continue;
                }
                const BothMasked c = Counting::bothMasked(ca, ma, b.cells(j).data(), mb);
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

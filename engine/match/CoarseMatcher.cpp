#include "match/CoarseMatcher.h"

#include "match/CylinderParams.h"
#include "match/PairAngles.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <numbers>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace fp {
namespace {

using namespace mcc;

// Pairs taken into the relaxation: the strongest few carry a chance high score, and the relaxation
// costs the square of their number (10 ranked chance high scorers better than 14 or 20 did).
constexpr std::size_t kCoarsePairs = 10;

float sigmoidf(float v, float mu, float tau) { return 1.0f / (1.0f + std::exp(-tau * (v - mu))); }

// The full matcher's agreement of two pairs: distance, relative direction and bearing.
struct Point {
    float x, y, angle;
};

float compatibility(Point at, Point ak, Point bt, Point bk) {
    const float ax = at.x - ak.x, ay = at.y - ak.y, bx = bt.x - bk.x, by = bt.y - bk.y;
    const float d1 = std::abs(std::sqrt(ax * ax + ay * ay) - std::sqrt(bx * bx + by * by));
    if (d1 > 11.0f) return 0.0f;
    const float d2 = std::abs(angleDiff(angleDiff(at.angle, ak.angle), angleDiff(bt.angle, bk.angle)));
    if (d2 > 0.6f) return 0.0f;
    const float d3 = std::abs(angleDiff(angleDiff(at.angle, fastAtan2(ay, ax)), angleDiff(bt.angle, fastAtan2(by, bx))));
    if (d3 > 0.6f) return 0.0f;
    return sigmoidf(d1, static_cast<float>(kDistMu), static_cast<float>(kDistTau)) *
           sigmoidf(d2, static_cast<float>(kDirMu), static_cast<float>(kDirTau)) *
           sigmoidf(d3, static_cast<float>(kRadialMu), static_cast<float>(kRadialTau));
}

struct Pair {
    float similarity;
    std::uint16_t a, b;
};

// Similarity levels at which pairs are counted while their similarities are computed, so that the
// strongest few dozen can be gathered in one more pass without ordering them all (about 40% of
// coarse pairs reach the lowest, 10% the third).
constexpr std::array<float, 4> kLevels = {0.52f, 0.46f, 0.41f, 0.36f};
using LevelCounts = std::array<std::uint32_t, kLevels.size()>;

const std::array<float, MinutiaCode::kWords * 64 + 1>& roots() {
    static const auto table = [] {
        std::array<float, MinutiaCode::kWords * 64 + 1> r{};
        for (std::size_t i = 0; i < r.size(); ++i) r[i] = std::sqrt(static_cast<float>(i));
        return r;
    }();
    return table;
}

// sims[i << 8 | j] = local similarity of a's minutia i and b's minutia j; counts[l] = how many pairs
// reach level l.
void similaritiesScalar(const CoarseTemplate& a, const CoarseTemplate& b, float* sims, LevelCounts& counts) {
    counts.fill(0);
    const auto& r = roots();
    const std::size_t na = a.size(), nb = b.size();
    const std::uint64_t* const bl = b.low.data();
    const std::uint64_t* const bh = b.high.data();
    const float* const br = b.root.data();
    for (std::size_t i = 0; i < na; ++i) {
        const std::uint64_t a0 = a.low[i], a1 = a.high[i];
        const float ra = a.root[i];
        for (std::size_t j = 0; j < nb; ++j) {
            const int nx = std::popcount(a0 ^ bl[j]) + std::popcount(a1 ^ bh[j]);
            const float s = 1.0f - r[static_cast<std::size_t>(nx)] / (ra + br[j] + 1e-6f);
            sims[i << 8 | j] = s;
            for (std::size_t l = 0; l < kLevels.size(); ++l) counts[l] += s >= kLevels[l];
        }
    }
}

// The indices (i << 8 | j) of the pairs at or above cut, in increasing order; returns how many.
std::size_t gatherScalar(const float* sims, std::size_t na, std::size_t nb, float cut, std::uint32_t* hits) {
    std::size_t found = 0;
    for (std::uint32_t i = 0; i < na; ++i)
        for (std::uint32_t j = 0; j < nb; ++j) {
            hits[found] = i << 8 | j;
            found += sims[i << 8 | j] >= cut;
        }
    return found;
}

#if defined(__x86_64__) && defined(__GNUC__)
// Eight candidate minutiae at a time with vector bit counting.
__attribute__((target("avx512f,avx512vl,avx512dq,avx512vpopcntdq"))) void
similaritiesAvx512(const CoarseTemplate& a, const CoarseTemplate& b, float* sims, LevelCounts& counts) {
    counts.fill(0);
    const std::size_t na = a.size(), nb = b.size();
    const __m256 one = _mm256_set1_ps(1.0f), tiny = _mm256_set1_ps(1e-6f);
    __m256 level[kLevels.size()];
    for (std::size_t l = 0; l < kLevels.size(); ++l) level[l] = _mm256_set1_ps(kLevels[l]);
    for (std::size_t i = 0; i < na; ++i) {
        const __m512i a0 = _mm512_set1_epi64(static_cast<long long>(a.low[i]));
        const __m512i a1 = _mm512_set1_epi64(static_cast<long long>(a.high[i]));
        const __m256 ra = _mm256_set1_ps(a.root[i]);
        for (std::size_t j = 0; j < nb; j += 8) {
            const auto m = static_cast<__mmask8>(nb - j >= 8 ? 0xFF : (1u << (nb - j)) - 1);
            const __m512i b0 = _mm512_maskz_loadu_epi64(m, b.low.data() + j);
            const __m512i b1 = _mm512_maskz_loadu_epi64(m, b.high.data() + j);
            const __m512i nx = _mm512_add_epi64(_mm512_popcnt_epi64(_mm512_xor_si512(a0, b0)),
                                                _mm512_popcnt_epi64(_mm512_xor_si512(a1, b1)));
            const __m256 rb = _mm256_maskz_loadu_ps(m, b.root.data() + j);
            const __m256 s = _mm256_sub_ps(one, _mm256_div_ps(_mm256_sqrt_ps(_mm512_cvtepi64_ps(nx)),
                                                              _mm256_add_ps(_mm256_add_ps(ra, rb), tiny)));
            _mm256_mask_storeu_ps(sims + (i << 8 | j), m, s);
            for (std::size_t l = 0; l < kLevels.size(); ++l)
                counts[l] += static_cast<std::uint32_t>(std::popcount(static_cast<unsigned>(_mm256_mask_cmp_ps_mask(m, s, level[l], _CMP_GE_OQ))));
        }
    }
}

// Sixteen at a time, packed by a compress store.
__attribute__((target("avx512f"))) std::size_t gatherAvx512(const float* sims, std::size_t na, std::size_t nb, float cut,
                                                           std::uint32_t* hits) {
    const __m512 cutV = _mm512_set1_ps(cut);
    const __m512i lane = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    std::size_t found = 0;
    for (std::size_t i = 0; i < na; ++i)
        for (std::size_t j = 0; j < nb; j += 16) {
            const auto m = static_cast<__mmask16>(nb - j >= 16 ? 0xFFFF : (1u << (nb - j)) - 1);
            const auto k = static_cast<int>(i << 8 | j);
            const __mmask16 hit = _mm512_mask_cmp_ps_mask(m, _mm512_maskz_loadu_ps(m, sims + k), cutV, _CMP_GE_OQ);
            _mm512_mask_compressstoreu_epi32(hits + found, hit, _mm512_add_epi32(lane, _mm512_set1_epi32(k)));
            found += static_cast<std::size_t>(std::popcount(static_cast<unsigned>(hit)));
        }
    return found;
}

const bool useAvx512 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512dq") &&
           __builtin_cpu_supports("avx512vpopcntdq");
}();
void pairSimilarities(const CoarseTemplate& a, const CoarseTemplate& b, float* sims, LevelCounts& counts) {
    useAvx512 ? similaritiesAvx512(a, b, sims, counts) : similaritiesScalar(a, b, sims, counts);
}
std::size_t gather(const float* sims, std::size_t na, std::size_t nb, float cut, std::uint32_t* hits) {
    return useAvx512 ? gatherAvx512(sims, na, nb, cut, hits) : gatherScalar(sims, na, nb, cut, hits);
}
#else
void pairSimilarities(const CoarseTemplate& a, const CoarseTemplate& b, float* sims, LevelCounts& counts) {
    similaritiesScalar(a, b, sims, counts);
}
std::size_t gather(const float* sims, std::size_t na, std::size_t nb, float cut, std::uint32_t* hits) {
    return gatherScalar(sims, na, nb, cut, hits);
}
#endif

} // namespace

void CoarseTemplate::assign(std::span<const CompactMinutia> minutiae, std::span<const MinutiaCode> codes) {
    // Pair indices are kept in a byte each, as for the compact template.
    const std::size_t n = std::min({minutiae.size(), codes.size(), std::size_t{255}});
    for (auto* v : {&x, &y, &angle, &root}) v->resize(n);
    low.resize(n);
    high.resize(n);
    constexpr float toRadians = 2 * std::numbers::pi_v<float> / 65536.0f;
    const auto& r = roots();
    std::size_t used = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (codes[i].empty()) continue;
        x[used] = static_cast<float>(minutiae[i].x);
        y[used] = -static_cast<float>(minutiae[i].y);
        angle[used] = static_cast<float>(minutiae[i].angle) * toRadians;
        low[used] = codes[i].bits[0];
        high[used] = codes[i].bits[1];
        root[used] = r[static_cast<std::size_t>(std::popcount(codes[i].bits[0]) + std::popcount(codes[i].bits[1]))];
        ++used;
    }
    for (auto* v : {&x, &y, &angle, &root}) v->resize(used);
    low.resize(used);
    high.resize(used);
}

double coarseSimilarity(const CoarseTemplate& a, const CoarseTemplate& b) {
    const std::size_t minSize = std::min(a.size(), b.size());
    if (minSize == 0) return 0.0;
    // Every pair's similarity; the greedy choice below needs only the strongest few dozen pairs, so
    // only pairs above a level are gathered and ordered, and the level is lowered in the rare case
    // that they do not give enough pairs.
    const std::size_t na = a.size(), nb = b.size();
    thread_local std::vector<float> sims;
    thread_local std::vector<std::uint32_t> hits;
    sims.resize(na << 8);
    hits.resize(na * nb);
    LevelCounts counts;
    pairSimilarities(a, b, sims.data(), counts);
    const std::size_t wanted = std::min<std::size_t>(minSize, kCoarsePairs);
    // Strongest first by a counting sort on 1/64 steps of the gathered range (pairs within a step
    // keep their index order), then one pair per minutia.
    constexpr int kBins = 64;
    thread_local std::vector<std::uint32_t> ordered;
    std::array<Pair, kCoarsePairs> chosen;
    std::size_t nR = 0;
    std::size_t level = 0;
    while (level + 1 < kLevels.size() && counts[level] < 3 * wanted) ++level;
    for (;; ++level) {
        // Past the lowest level every pair with any similarity is a candidate.
        const bool all = level >= kLevels.size();
        const float cut = all ? 1e-9f : kLevels[level];
        const std::size_t found = gather(sims.data(), na, nb, cut, hits.data());
        const float scale = kBins / (1.0f - cut + 1e-6f);
        const auto binOf = [&](std::uint32_t k) {
            return kBins - 1 - std::min(kBins - 1, static_cast<int>((sims[k] - cut) * scale));
        };
        std::array<std::uint32_t, kBins + 1> start{};
        for (std::size_t h = 0; h < found; ++h) ++start[static_cast<std::size_t>(binOf(hits[h])) + 1];
        for (std::size_t k = 1; k <= kBins; ++k) start[k] += start[k - 1];
        ordered.resize(found);
        for (std::size_t h = 0; h < found; ++h) ordered[start[static_cast<std::size_t>(binOf(hits[h]))]++] = hits[h];
        std::array<std::uint8_t, 256> takenA{}, takenB{};
        nR = 0;
        for (std::size_t h = 0; h < found && nR < wanted; ++h) {
            const std::uint32_t k = ordered[h], pa = k >> 8, pb = k & 0xFF;
            if (takenA[pa] || takenB[pb]) continue;
            takenA[pa] = takenB[pb] = 1;
            chosen[nR++] = {sims[k], static_cast<std::uint16_t>(pa), static_cast<std::uint16_t>(pb)};
        }
        if (nR == wanted || all) break;
    }
    if (nR == 0) return 0.0;

    // As the full matcher: how many pairs decide grows with the smaller template.
    const double zP = 1.0 / (1.0 + std::exp(-kPairsTau * (static_cast<double>(minSize) - kPairsMu)));
    const auto nP = static_cast<std::size_t>(kMinPairs + std::lround(zP * (kMaxPairs - kMinPairs)));

    thread_local std::vector<float> weight;
    weight.assign(nR * nR, 0.0f);
    for (std::size_t t = 0; t < nR; ++t)
        for (std::size_t k = t + 1; k < nR; ++k) {
            const auto pa = [&](std::size_t i) { return Point{a.x[i], a.y[i], a.angle[i]}; };
            const auto pb = [&](std::size_t j) { return Point{b.x[j], b.y[j], b.angle[j]}; };
            const float c = compatibility(pa(chosen[t].a), pa(chosen[k].a), pb(chosen[t].b), pb(chosen[k].b));
            weight[t * nR + k] = weight[k * nR + t] = c;
        }
    // At most kCoarsePairs pairs take part.
    std::array<float, kCoarsePairs> initial{}, first{}, second{};
    float* lambda = first.data();
    float* next = second.data();
    for (std::size_t t = 0; t < nR; ++t) initial[t] = lambda[t] = chosen[t].similarity;
    // The full matcher spreads support over all its pairs; scale to the same share per pair.
    const std::size_t fullPairs = minSize;
    const float norm = fullPairs > 1 ? 1.0f / static_cast<float>(fullPairs - 1) : 0.0f;
    const auto keep = static_cast<float>(kRelaxWeight), share = static_cast<float>(1 - kRelaxWeight) * norm;
    for (int it = 0; it < kRelaxIterations; ++it) {
        for (std::size_t t = 0; t < nR; ++t) {
            float support = 0;
            for (std::size_t k = 0; k < nR; ++k) support += weight[t * nR + k] * lambda[k];
            next[t] = keep * lambda[t] + share * support;
        }
        std::swap(lambda, next);
    }
    struct Ranked {
        float efficiency, strength;
    };
    std::array<Ranked, kCoarsePairs> ranked;
    for (std::size_t t = 0; t < nR; ++t) ranked[t] = {initial[t] > 0 ? lambda[t] / initial[t] : 0.0f, lambda[t]};
    const std::size_t take = std::min(nP, nR);
    std::partial_sort(ranked.begin(), ranked.begin() + static_cast<std::ptrdiff_t>(take), ranked.begin() + static_cast<std::ptrdiff_t>(nR),
                      [](const Ranked& x, const Ranked& y) { return x.efficiency > y.efficiency; });
    double sum = 0;
    for (std::size_t t = 0; t < take; ++t) sum += ranked[t].strength;
    return sum / static_cast<double>(nP);
}

} // namespace fp

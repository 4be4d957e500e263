#include "match/Consolidation.h"
#include "match/MatedMinutiae.h"
#include "match/PairAngles.h"

#include <algorithm>
#include <array>
#include <cmath>

#ifdef __SSE2__
#include <immintrin.h>
#endif

namespace fp {
namespace {

using namespace mcc;

double sigmoid(double v, double mu, double tau) { return 1.0 / (1.0 + std::exp(-tau * (v - mu))); }

float sigmoidf(float v, float mu, float tau) { return 1.0f / (1.0f + std::exp(-tau * (v - mu))); }

// How well two pairs agree: same distance, same relative direction, same bearing on both sides.
// Beyond these gaps a factor is below 1e-4 and the pair is treated as incompatible.
constexpr float kDistCut = 11.0f;
constexpr float kAngleCut = 0.6f;
// Skin stretches under pressure, so the distance between two minutiae changes in proportion to it: gaps
// between minutiae further apart than this count in proportion to their distance.
constexpr float kStretchFree = 60.0f;


// The chosen pairs' minutiae side by side, so that the distance test runs over many pairs at once.
struct ChosenMinutiae {
    std::array<float, MatchTemplate::kMaxMinutiae> ax, ay, aAngle, bx, by, bAngle;
};

// How far apart the distances between pair t and each later pair are on the two sides. Four at a
// time where SSE2 is there: the same operations in the same order, so the same values.
void distanceGaps(const ChosenMinutiae& m, std::size_t t, std::size_t n, float* gap) {
    std::size_t k = t + 1;
#ifdef __SSE2__
    const __m128 tax = _mm_set1_ps(m.ax[t]), tay = _mm_set1_ps(m.ay[t]), tbx = _mm_set1_ps(m.bx[t]), tby = _mm_set1_ps(m.by[t]);
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    for (; k + 4 <= n; k += 4) {
        const __m128 ax = _mm_sub_ps(tax, _mm_loadu_ps(&m.ax[k])), ay = _mm_sub_ps(tay, _mm_loadu_ps(&m.ay[k]));
        const __m128 bx = _mm_sub_ps(tbx, _mm_loadu_ps(&m.bx[k])), by = _mm_sub_ps(tby, _mm_loadu_ps(&m.by[k]));
        const __m128 da = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(ax, ax), _mm_mul_ps(ay, ay)));
        const __m128 db = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(bx, bx), _mm_mul_ps(by, by)));
        const __m128 reach = _mm_max_ps(_mm_set1_ps(kStretchFree), _mm_mul_ps(_mm_set1_ps(0.5f), _mm_add_ps(da, db)));
        _mm_storeu_ps(&gap[k], _mm_div_ps(_mm_mul_ps(_mm_and_ps(_mm_sub_ps(da, db), magnitude), _mm_set1_ps(kStretchFree)), reach));
    }
#endif
    for (; k < n; ++k) {
        const float ax = m.ax[t] - m.ax[k], ay = m.ay[t] - m.ay[k], bx = m.bx[t] - m.bx[k], by = m.by[t] - m.by[k];
        const float da = std::sqrt(ax * ax + ay * ay), db = std::sqrt(bx * bx + by * by);
        gap[k] = std::abs(da - db) * kStretchFree / std::max(kStretchFree, 0.5f * (da + db));
    }
}

// The rest of the compatibility of pairs t and k, whose distance gap d1 is within kDistCut.
float compatibility(const ChosenMinutiae& m, std::size_t t, std::size_t k, float d1) {
    const float ax = m.ax[t] - m.ax[k], ay = m.ay[t] - m.ay[k], bx = m.bx[t] - m.bx[k], by = m.by[t] - m.by[k];
    const float d2 = std::abs(angleDiff(angleDiff(m.aAngle[t], m.aAngle[k]), angleDiff(m.bAngle[t], m.bAngle[k])));
    if (d2 > kAngleCut) return 0.0f;
    const float ra = angleDiff(m.aAngle[t], fastAtan2(ay, ax));
    const float rb = angleDiff(m.bAngle[t], fastAtan2(by, bx));
    const float d3 = std::abs(angleDiff(ra, rb));
    if (d3 > kAngleCut) return 0.0f;
    return sigmoidf(d1, static_cast<float>(kDistMu), static_cast<float>(kDistTau)) *
           sigmoidf(d2, static_cast<float>(kDirMu), static_cast<float>(kDirTau)) *
           sigmoidf(d3, static_cast<float>(kRadialMu), static_cast<float>(kRadialTau));
}

} // namespace

MatchEvidence consolidate(const MatchTemplate& a, const MatchTemplate& b, std::vector<CandidatePair>& pairs) {
    MatchEvidence evidence;
    const std::size_t minSize = std::min(a.size(), b.size());
    if (minSize == 0 || pairs.empty()) return evidence;
    // The strongest pairs take part, each minutia in one pair at most (greedy, strongest first). A
    // counting sort on 1/256 steps of similarity orders the pairs in linear time.
    const std::size_t count = pairs.size();
    const std::size_t wanted = std::min(minSize, count);
    constexpr int kBins = 256;
    std::array<std::uint32_t, kBins + 1> start{};
    auto binOf = [](float v) { return kBins - 1 - std::min(kBins - 1, static_cast<int>(v * kBins)); }; // strongest first
    // Plain pointers and stack arrays below: through the vectors, every byte store would make the
    // compiler fetch their buffers again.
    thread_local std::vector<std::uint8_t> bins;
    thread_local std::vector<CandidatePair> ordered;
    bins.resize(count);
    ordered.resize(count);
    CandidatePair* const all = pairs.data();
    std::uint8_t* const bin = bins.data();
    CandidatePair* const sorted = ordered.data();
    for (std::size_t k = 0; k < count; ++k) {
        bin[k] = static_cast<std::uint8_t>(binOf(all[k].similarity));
        ++start[bin[k] + 1u];
    }
    for (std::size_t k = 1; k <= kBins; ++k) start[k] += start[k - 1];
    for (std::size_t k = 0; k < count; ++k) sorted[start[bin[k]]++] = all[k];
    static_assert(MatchTemplate::kMaxMinutiae <= 256);
    std::array<std::uint8_t, 256> takenA{}, takenB{};
    std::size_t nR = 0;
    for (std::size_t k = 0; k < count && nR < wanted; ++k) {
        const CandidatePair p = sorted[k];
        if (takenA[p.a] | takenB[p.b]) continue;
        takenA[p.a] = takenB[p.b] = 1;
        all[nR++] = p;
    }

    const double zP = sigmoid(static_cast<double>(minSize), kPairsMu, kPairsTau);
    const auto nP = static_cast<std::size_t>(kMinPairs + std::lround(zP * (kMaxPairs - kMinPairs)));

    // Compatibilities are mostly zero: keep the others as a list of links, each in both directions.
    struct Link {
        std::uint16_t from, to;
        float weight;
    };
    thread_local std::vector<Link> links;
    thread_local std::vector<float> lambda, next, initial;
    links.clear();
    // Pairs are one-to-one after the greedy choice, so no two share a minutia.
    ChosenMinutiae chosen;
    for (std::size_t t = 0; t < nR; ++t) {
        const PreparedMinutia& ma = a.minutia(all[t].a);
        const PreparedMinutia& mb = b.minutia(all[t].b);
        chosen.ax[t] = ma.x, chosen.ay[t] = ma.y, chosen.aAngle[t] = ma.angle;
        chosen.bx[t] = mb.x, chosen.by[t] = mb.y, chosen.bAngle[t] = mb.angle;
    }
    std::array<float, MatchTemplate::kMaxMinutiae> gap;
    for (std::size_t t = 0; t < nR; ++t) {
        distanceGaps(chosen, t, nR, gap.data());
        for (std::size_t k = t + 1; k < nR; ++k) {
            if (gap[k] > kDistCut) continue; // most pairs end here
            const float c = compatibility(chosen, t, k, gap[k]);
            if (c <= 0) continue;
            links.push_back({static_cast<std::uint16_t>(t), static_cast<std::uint16_t>(k), c});
            links.push_back({static_cast<std::uint16_t>(k), static_cast<std::uint16_t>(t), c});
        }
    }
    initial.resize(nR);
    lambda.resize(nR);
    next.resize(nR);
    for (std::size_t t = 0; t < nR; ++t) initial[t] = lambda[t] = pairs[t].similarity;
    const float norm = nR > 1 ? 1.0f / static_cast<float>(std::min<std::size_t>(nR - 1, kMaxSupportPairs)) : 0.0f;
    const auto keep = static_cast<float>(kRelaxWeight), share = static_cast<float>((1 - kRelaxWeight)) * norm;
    for (int it = 0; it < kRelaxIterations; ++it) {
        for (std::size_t t = 0; t < nR; ++t) next[t] = keep * lambda[t];
        for (const Link& l : links) next[l.from] += share * l.weight * lambda[l.to];
        std::swap(lambda, next);
    }

    // The pairs that kept most of their strength decide.
    struct Ranked {
        float efficiency, strength;
        std::uint16_t pair;
    };
    thread_local std::vector<Ranked> ranked;
    ranked.clear();
    for (std::size_t t = 0; t < nR; ++t)
        ranked.push_back({initial[t] > 0 ? lambda[t] / initial[t] : 0.0f, lambda[t], static_cast<std::uint16_t>(t)});
    const std::size_t take = std::min(nP, ranked.size());
    std::partial_sort(ranked.begin(), ranked.begin() + static_cast<std::ptrdiff_t>(take), ranked.end(),
                      [](const Ranked& x, const Ranked& y) { return x.efficiency > y.efficiency; });
    double sum = 0;
    std::array<Anchor, kMaxPairs> anchors;
    for (std::size_t t = 0; t < take; ++t) {
        sum += ranked[t].strength;
        const CandidatePair& p = all[ranked[t].pair];
        anchors[t] = {p.a, p.b, ranked[t].strength};
    }
    evidence.local = sum / static_cast<double>(nP);
    evidence.pairs = static_cast<int>(nR);
    thread_local std::vector<Anchor> paired;
    paired.clear();
    for (std::size_t t = 0; t < nR; ++t) paired.push_back({all[t].a, all[t].b, all[t].similarity});
    const SharedMinutiae shared = shareMinutiae(a, b, std::span(anchors.data(), take), paired);
    evidence.mated = shared.mated;
    evidence.commonA = shared.commonA;
    evidence.commonB = shared.commonB;
    evidence.sameType = shared.sameType;
    evidence.otherType = shared.otherType;
    evidence.fit = shared.fit;
    evidence.alignment = shared.alignment;
    evidence.densityA = a.density();
    evidence.densityB = b.density();
    return evidence;
}

} // namespace fp

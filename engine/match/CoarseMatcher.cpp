#include "match/CoarseMatcher.h"

#include "match/CylinderParams.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <numbers>

namespace fp {
namespace {

using namespace mcc;

// Pairs taken into the relaxation: the strongest few carry a chance high score, and the relaxation
// costs the square of their number (10 ranked chance high scorers better than 14 or 20 did).
constexpr std::size_t kCoarsePairs = 10;

float angleDiff(float a, float b) {
    constexpr float pi = std::numbers::pi_v<float>;
    float d = a - b;
    if (d < -pi) d += 2 * pi;
    if (d < -pi) d += 2 * pi;
    if (d >= pi) d -= 2 * pi;
    if (d >= pi) d -= 2 * pi;
    return d;
}

float fastAtan2(float y, float x) {
    const float ax = std::abs(x), ay = std::abs(y);
    const float hi = std::max(ax, ay);
    if (hi == 0.0f) return 0.0f;
    const float a = std::min(ax, ay) / hi;
    const float s = a * a;
    float r = ((-0.0464964749f * s + 0.15931422f) * s - 0.327622764f) * s * a + a;
    if (ay > ax) r = std::numbers::pi_v<float> / 2 - r;
    if (x < 0) r = std::numbers::pi_v<float> - r;
    return y < 0 ? -r : r;
}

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

} // namespace

void CoarseTemplate::assign(std::span<const CompactMinutia> minutiae, std::span<const MinutiaCode> codes) {
    for (auto* v : {&x, &y, &angle, &root}) v->clear();
    low.clear();
    high.clear();
    const std::size_t n = std::min(minutiae.size(), codes.size());
    constexpr float toRadians = 2 * std::numbers::pi_v<float> / 65536.0f;
    for (std::size_t i = 0; i < n; ++i) {
        if (codes[i].empty()) continue;
        x.push_back(static_cast<float>(minutiae[i].x));
        y.push_back(-static_cast<float>(minutiae[i].y));
        angle.push_back(static_cast<float>(minutiae[i].angle) * toRadians);
        low.push_back(codes[i].bits[0]);
        high.push_back(codes[i].bits[1]);
        root.push_back(std::sqrt(static_cast<float>(std::popcount(codes[i].bits[0]) + std::popcount(codes[i].bits[1]))));
    }
}

double coarseSimilarity(const CoarseTemplate& a, const CoarseTemplate& b) {
    const std::size_t minSize = std::min(a.size(), b.size());
    if (minSize == 0) return 0.0;
    static const auto roots = [] {
        std::array<float, MinutiaCode::kWords * 64 + 1> r{};
        for (std::size_t i = 0; i < r.size(); ++i) r[i] = std::sqrt(static_cast<float>(i));
        return r;
    }();
    // Every pair's similarity, with a histogram on 1/64 steps: the greedy choice below only needs the
    // strongest few dozen pairs, so only those are sorted.
    constexpr int kBins = 64;
    const std::size_t na = a.size(), nb = b.size();
    thread_local std::vector<float> sims;
    sims.resize(na * nb);
    std::array<std::uint32_t, kBins> histogram{};
    const std::uint64_t* const bl = b.low.data();
    const std::uint64_t* const bh = b.high.data();
    const float* const br = b.root.data();
    float* const out = sims.data();
    for (std::size_t i = 0; i < na; ++i) {
        const std::uint64_t a0 = a.low[i], a1 = a.high[i];
        const float ra = a.root[i];
        for (std::size_t j = 0; j < nb; ++j) {
            const int nx = std::popcount(a0 ^ bl[j]) + std::popcount(a1 ^ bh[j]);
            const float s = 1.0f - roots[static_cast<std::size_t>(nx)] / (ra + br[j] + 1e-6f);
            out[i * nb + j] = s;
            ++histogram[static_cast<std::size_t>(std::clamp(static_cast<int>(s * kBins), 0, kBins - 1))];
        }
    }
    const std::size_t wanted = std::min<std::size_t>(minSize, kCoarsePairs);
    thread_local std::vector<Pair> pairs;
    std::array<Pair, 256> chosen;
    std::size_t nR = 0;
    for (std::size_t collect = 4 * wanted;; collect *= 4) {
        int lowest = kBins - 1;
        for (std::size_t count = histogram[kBins - 1]; lowest > 0 && count < collect;)
            count += histogram[static_cast<std::size_t>(--lowest)];
        const float cut = static_cast<float>(lowest) / kBins;
        pairs.clear();
        for (std::size_t i = 0; i < na; ++i)
            for (std::size_t j = 0; j < nb; ++j)
                if (out[i * nb + j] >= cut && out[i * nb + j] > 0)
                    pairs.push_back({out[i * nb + j], static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(j)});
        std::stable_sort(pairs.begin(), pairs.end(), [](const Pair& p, const Pair& q) { return p.similarity > q.similarity; });
        std::array<std::uint8_t, 256> takenA{}, takenB{};
        nR = 0;
        for (std::size_t i = 0; i < pairs.size() && nR < wanted; ++i) {
            const Pair p = pairs[i];
            if (takenA[p.a] || takenB[p.b]) continue;
            takenA[p.a] = takenB[p.b] = 1;
            chosen[nR++] = p;
        }
        if (nR == wanted || lowest == 0) break;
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
    std::array<float, 256> lambda{}, next{}, initial{};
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
    std::array<Ranked, 256> ranked;
    for (std::size_t t = 0; t < nR; ++t) ranked[t] = {initial[t] > 0 ? lambda[t] / initial[t] : 0.0f, lambda[t]};
    const std::size_t take = std::min(nP, nR);
    std::partial_sort(ranked.begin(), ranked.begin() + static_cast<std::ptrdiff_t>(take), ranked.begin() + static_cast<std::ptrdiff_t>(nR),
                      [](const Ranked& x, const Ranked& y) { return x.efficiency > y.efficiency; });
    double sum = 0;
    for (std::size_t t = 0; t < take; ++t) sum += ranked[t].strength;
    return sum / static_cast<double>(nP);
}

} // namespace fp

#include "match/Consolidation.h"

#include <algorithm>
#include <cmath>

namespace fp {
namespace {

using namespace mcc;

double sigmoid(double v, double mu, double tau) { return 1.0 / (1.0 + std::exp(-tau * (v - mu))); }

double angleDiff(double a, double b) {
    double d = a - b;
    while (d < -std::numbers::pi) d += 2 * std::numbers::pi;
    while (d >= std::numbers::pi) d -= 2 * std::numbers::pi;
    return d;
}

// How well two pairs agree: same distance, same relative direction, same bearing on both sides.
double compatibility(const PreparedMinutia& at, const PreparedMinutia& ak, const PreparedMinutia& bt,
                     const PreparedMinutia& bk) {
    const double da = std::hypot(at.x - ak.x, at.y - ak.y);
    const double db = std::hypot(bt.x - bk.x, bt.y - bk.y);
    const double d1 = std::abs(da - db);
    if (d1 > 20.0) return 0.0;
    const double d2 = std::abs(angleDiff(angleDiff(at.angle, ak.angle), angleDiff(bt.angle, bk.angle)));
    if (d2 > 1.0) return 0.0;
    const double ra = angleDiff(at.angle, std::atan2(at.y - ak.y, at.x - ak.x));
    const double rb = angleDiff(bt.angle, std::atan2(bt.y - bk.y, bt.x - bk.x));
    const double d3 = std::abs(angleDiff(ra, rb));
    if (d3 > 1.0) return 0.0;
    return sigmoid(d1, kDistMu, kDistTau) * sigmoid(d2, kDirMu, kDirTau) * sigmoid(d3, kRadialMu, kRadialTau);
}

} // namespace

double consolidate(const MatchTemplate& a, const MatchTemplate& b, std::vector<CandidatePair>& pairs) {
    const std::size_t minSize = std::min(a.size(), b.size());
    if (minSize == 0 || pairs.empty()) return 0.0;
    const std::size_t nR = std::min(minSize, pairs.size());
    std::partial_sort(pairs.begin(), pairs.begin() + static_cast<std::ptrdiff_t>(nR), pairs.end(),
                      [](const CandidatePair& x, const CandidatePair& y) { return x.similarity > y.similarity; });

    const double zP = sigmoid(static_cast<double>(minSize), kPairsMu, kPairsTau);
    const auto nP = static_cast<std::size_t>(kMinPairs + std::lround(zP * (kMaxPairs - kMinPairs)));

    thread_local std::vector<float> rho;
    thread_local std::vector<double> lambda, next, initial;
    rho.assign(nR * nR, 0.0f);
    for (std::size_t t = 0; t < nR; ++t)
        for (std::size_t k = t + 1; k < nR; ++k) {
            const CandidatePair& p = pairs[t];
            const CandidatePair& q = pairs[k];
            if (p.a == q.a || p.b == q.b) continue;
            const auto c = static_cast<float>(
                compatibility(a.minutia(p.a), a.minutia(q.a), b.minutia(p.b), b.minutia(q.b)));
            rho[t * nR + k] = c;
            rho[k * nR + t] = c;
        }
    initial.resize(nR);
    lambda.resize(nR);
    next.resize(nR);
    for (std::size_t t = 0; t < nR; ++t) initial[t] = lambda[t] = pairs[t].similarity;
    const double norm = nR > 1 ? 1.0 / static_cast<double>(nR - 1) : 0.0;
    for (int it = 0; it < kRelaxIterations; ++it) {
        for (std::size_t t = 0; t < nR; ++t) {
            double support = 0;
            const float* row = rho.data() + t * nR;
            for (std::size_t k = 0; k < nR; ++k) support += row[k] * lambda[k];
            next[t] = kRelaxWeight * lambda[t] + (1 - kRelaxWeight) * support * norm;
        }
        std::swap(lambda, next);
    }

    // The pairs that kept most of their strength decide.
    thread_local std::vector<std::pair<double, double>> ranked; // efficiency, final strength
    ranked.clear();
    for (std::size_t t = 0; t < nR; ++t)
        ranked.emplace_back(initial[t] > 0 ? lambda[t] / initial[t] : 0.0, lambda[t]);
    const std::size_t take = std::min(nP, ranked.size());
    std::partial_sort(ranked.begin(), ranked.begin() + static_cast<std::ptrdiff_t>(take), ranked.end(),
                      [](const auto& x, const auto& y) { return x.first > y.first; });
    double sum = 0;
    for (std::size_t t = 0; t < take; ++t) sum += ranked[t].second;
    return sum / static_cast<double>(nP);
}

} // namespace fp

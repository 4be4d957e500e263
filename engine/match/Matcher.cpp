#include "match/Matcher.h"

#include "match/Consolidation.h"
#include "match/LocalSimilarity.h"
#include "match/ScoreScale.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace fp {

MatchEvidence matchEvidence(const MatchTemplate& probe, const MatchTemplate& candidate) {
    if (probe.empty() || candidate.empty()) return {};
    thread_local std::vector<CandidatePair> pairs;
    pairs.clear();
    collectPairs(probe, candidate, pairs);
    return consolidate(probe, candidate, pairs);
}

namespace {

// log(k!) for every count a template can hold.
const std::array<double, MatchTemplate::kMaxMinutiae + 2>& logFactorials() {
    static const auto table = [] {
        std::array<double, MatchTemplate::kMaxMinutiae + 2> t{};
        for (std::size_t k = 1; k < t.size(); ++k) t[k] = t[k - 1] + std::log(static_cast<double>(k));
        return t;
    }();
    return table;
}

// Chance that a minutia finds a partner by accident, in a print of the given density: a partner of about
// the same direction within about 17 pixels (the mating tolerance, widened because the alignment is the
// best of several).
constexpr double kChanceReach = 100.0; // square pixels times radians
double chanceOfPartner(float density) { return std::clamp(1.0 - std::exp(-density * kChanceReach), 1e-6, 0.999); }

// How unlikely it is that at least `mated` of `count` minutiae find a partner by accident, each with
// chance p: -log10 of the binomial tail.
double surprise(int count, double p, int mated) {
    if (mated <= 0 || count <= 0) return 0.0;
    mated = std::min(mated, count);
    const auto& lf = logFactorials();
    const double q = 1.0 - p;
    // The tail's first term, then the others by their ratio to it.
    const double first = lf[static_cast<std::size_t>(count)] - lf[static_cast<std::size_t>(mated)] -
                         lf[static_cast<std::size_t>(count - mated)] + mated * std::log(p) + (count - mated) * std::log(q);
    double sum = 1.0, term = 1.0;
    for (int k = mated; k < count && term > 1e-12 * sum; ++k) {
        term *= static_cast<double>(count - k) / static_cast<double>(k + 1) * p / q;
        sum += term;
    }
    return -(first + std::log(sum)) / std::numbers::ln10;
}

// The weights of the three kinds of evidence: the relaxed local similarity, the share of the minutiae in
// the common area that mated (squared over the product of both prints' counts there, unmated minutiae
// counted by their quality, each count five more so that a small common area cannot claim a perfect
// share), and how surprising so many mates are by chance.
constexpr double kShareWeight = 0.05;
constexpr double kShareSlack = 5.0;
constexpr double kSurpriseWeight = 0.0025;

// Whether the mates keep their type (ending or bifurcation): a true mate keeps it about 70% of the time
// (a ridge broken or joined between presses turns one into the other), a chance partner half of the
// time. Each mate whose type both prints report adds the log-likelihood ratio of what it shows, by
// this weight; mates of unreported type add nothing.
constexpr double kTrueMateKeepsType = 0.7;
constexpr double kChanceMateKeepsType = 0.5;
constexpr double kTypeWeight = 0.007;
double typeEvidence(int same, int other) {
    static const double alike = std::log10(kTrueMateKeepsType / kChanceMateKeepsType);
    static const double unlike = std::log10((1.0 - kTrueMateKeepsType) / (1.0 - kChanceMateKeepsType));
    return same * alike + other * unlike;
}

} // namespace

double similarityOf(const MatchEvidence& e) {
    if (!(e.local > 0)) return 0.0;
    const double m = e.mated;
    const double share = m * m / ((e.commonA + kShareSlack) * (e.commonB + kShareSlack));
    const double unlikely = 0.5 * (surprise(e.commonA, chanceOfPartner(e.densityB), e.mated) +
                                   surprise(e.commonB, chanceOfPartner(e.densityA), e.mated));
    return e.local + kShareWeight * share + kSurpriseWeight * unlikely + kTypeWeight * typeEvidence(e.sameType, e.otherType);
}

double matchSimilarity(const MatchTemplate& probe, const MatchTemplate& candidate) {
    return similarityOf(matchEvidence(probe, candidate));
}

int matchScore(const MatchTemplate& probe, const MatchTemplate& candidate) {
    return scoreFromSimilarity(matchSimilarity(probe, candidate));
}

} // namespace fp

#include "match/ViewMatch.h"

#include "match/Matcher.h"

#include <algorithm>
#include <cmath>

namespace fp {

namespace {

// What the mean of the two best views is worth on the scale: kLowShift up to kAgreementFrom, kHighShift from
// kAgreementFull up, a straight line in between (fitted on impostors, engine/match/README.md).
constexpr double kAgreementFrom = 35.0;
constexpr double kAgreementFull = 42.0;
constexpr double kLowShift = -1.0;
constexpr double kHighShift = 5.0;

} // namespace

std::vector<MatchTemplate> prepareViews(const Features& features) {
    std::vector<MatchTemplate> views;
    views.reserve(features.viewCount());
    for (std::size_t v = 0; v < features.viewCount(); ++v)
        if (!(v == 0 ? features.minutiae : features.otherViews[v - 1]).empty())
            views.push_back(prepareTemplate(features.view(v)));
    return views;
}

int fusedViewScore(std::span<const int> scores) {
    int best = 0;
    int second = 0;
    for (const int s : scores) {
        if (s > best) {
            second = best;
            best = s;
        } else if (s > second) {
            second = s;
        }
    }
    if (scores.size() <= 1)
        return best;
    const auto penalty = static_cast<int>(std::lround(10.0 * std::log10(static_cast<double>(scores.size()))));
    const int alone = std::max(0, best - penalty);
    // The mean of the two best, the second at half weight, and what it is worth on the scale: up to 35 a
    // point less (impostors' views score alike there), from 42 up 5 points more (there an impostor's second
    // view falls far behind its best, a genuine probe's does not), in between a straight line.
    const double mean = (2.0 * best + second) / 3.0;
    const double rise = (mean - kAgreementFrom) / (kAgreementFull - kAgreementFrom);
    const double shift = std::clamp(kLowShift + rise * (kHighShift - kLowShift), kLowShift, kHighShift);
    const auto together = static_cast<int>(std::floor(mean + shift));
    return std::max(alone, together);
}

int bestViewScore(std::span<const MatchTemplate> probe, std::span<const MatchTemplate> candidate) {
    std::vector<int> scores;
    scores.reserve(probe.size() * candidate.size());
    for (const MatchTemplate& p : probe)
        for (const MatchTemplate& c : candidate)
            scores.push_back(matchScore(p, c));
    return fusedViewScore(scores);
}

int bestViewScore(const MatchTemplate& probe, std::span<const MatchTemplate> candidate) {
    return bestViewScore(std::span(&probe, 1), candidate);
}

} // namespace fp

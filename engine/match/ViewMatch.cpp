/*
 * Builds one prepared template per view that holds minutiae and scores probe views against
 * candidate views. It matches every probe view with every candidate view through matchScore and
 * fuses the pair scores into one score with fusedViewScore.
 */
#include "match/ViewMatch.h"

#include "match/Matcher.h"

#include <algorithm>
#include <cmath>

namespace fp {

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
    // Example: scores {40, 30} give a penalty of lround(3.01) = 3, so alone = 37 and together =
    // 110 / 3 - 1 = 35, and the result is 37.
    const auto penalty = static_cast<int>(std::lround(10.0 * std::log10(static_cast<double>(scores.size()))));
    const int alone = std::max(0, best - penalty);
    const int together = (2 * best + second) / 3 - 1; // may be -1: alone is never below 0
    return std::max(alone, together);
}

int bestViewScore(std::span<const MatchTemplate> probe, std::span<const MatchTemplate> candidate) {
    std::vector<int> scores;
    // If either side is empty, no score is pushed, and fusedViewScore of an empty span returns 0.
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

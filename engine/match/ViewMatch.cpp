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

int fusedViewScore(int best, std::size_t comparisons) {
    if (comparisons <= 1)
        return best;
    const auto penalty = static_cast<int>(std::lround(10.0 * std::log10(static_cast<double>(comparisons))));
    return std::max(0, best - penalty);
}

int bestViewScore(std::span<const MatchTemplate> probe, std::span<const MatchTemplate> candidate) {
    int best = 0;
    for (const MatchTemplate& p : probe)
        for (const MatchTemplate& c : candidate)
            best = std::max(best, matchScore(p, c));
    return fusedViewScore(best, probe.size() * candidate.size());
}

int bestViewScore(const MatchTemplate& probe, std::span<const MatchTemplate> candidate) {
    return bestViewScore(std::span(&probe, 1), candidate);
}

} // namespace fp

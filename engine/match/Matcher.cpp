#include "match/Matcher.h"

#include "match/Consolidation.h"
#include "match/LocalSimilarity.h"
#include "match/ScoreScale.h"

namespace fp {

double matchSimilarity(const MatchTemplate& probe, const MatchTemplate& candidate) {
    if (probe.empty() || candidate.empty()) return 0.0;
    thread_local std::vector<CandidatePair> pairs;
    pairs.clear();
    for (std::size_t i = 0; i < probe.size(); ++i)
        for (std::size_t j = 0; j < candidate.size(); ++j) {
            const float s = cylinderSimilarity(probe, i, candidate, j);
            if (s > 0) pairs.push_back({s, static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(j)});
        }
    return consolidate(probe, candidate, pairs);
}

int matchScore(const MatchTemplate& probe, const MatchTemplate& candidate) {
    return scoreFromSimilarity(matchSimilarity(probe, candidate));
}

} // namespace fp

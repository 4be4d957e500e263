#include "match/Matcher.h"

#include "match/Consolidation.h"
#include "match/LocalSimilarity.h"
#include "match/ScoreScale.h"

namespace fp {

double matchSimilarity(const MatchTemplate& probe, const MatchTemplate& candidate) {
    if (probe.empty() || candidate.empty()) return 0.0;
    thread_local std::vector<CandidatePair> pairs;
    pairs.clear();
    collectPairs(probe, candidate, pairs);
    return consolidate(probe, candidate, pairs);
}

int matchScore(const MatchTemplate& probe, const MatchTemplate& candidate) {
    return scoreFromSimilarity(matchSimilarity(probe, candidate));
}

} // namespace fp

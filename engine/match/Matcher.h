#pragma once
// 1:1 comparison of prepared templates on one calibrated score scale.
//
// A score threshold t gives a per-comparison false-match rate of about 10^(-t/10): 10 -> 10%,
// 30 -> 0.1%, 50 -> 1e-5, 100 -> 1e-10. 0 means no similarity. The table measured on real prints is
// in engine/match/README.md.
#include "match/Consolidation.h"
#include "match/MatchTemplate.h"

namespace fp {

// Thread-safe; no heap allocation once a thread has warmed up.
int matchScore(const MatchTemplate& probe, const MatchTemplate& candidate);

// The uncalibrated similarity in [0, 1] behind matchScore (for calibration and diagnostics).
double matchSimilarity(const MatchTemplate& probe, const MatchTemplate& candidate);

// What the comparison rests on: the relaxed local similarity and the minutiae the aligned prints share.
MatchEvidence matchEvidence(const MatchTemplate& probe, const MatchTemplate& candidate);

// The similarity that evidence amounts to (what matchSimilarity gives).
double similarityOf(const MatchEvidence& evidence);

// The calibrated score of a similarity; monotonic, 0 for 0.
int scoreFromSimilarity(double similarity);

} // namespace fp

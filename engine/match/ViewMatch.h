#pragma once
// The score of a probe against a registration template of several views (an enrollment's samples):
// each view is compared on its own, and the views' scores are fused into one score on the same scale.
#include "core/Features.h"
#include "match/MatchTemplate.h"

#include <span>
#include <vector>

namespace fp {

// One prepared template per view that holds minutiae, main view first (as the gallery counts them).
std::vector<MatchTemplate> prepareViews(const Features& features);

// Every probe view against every candidate view, fused (fusedViewScore); 0 when either side has none.
// Thread-safe.
int bestViewScore(std::span<const MatchTemplate> probe, std::span<const MatchTemplate> candidate);
int bestViewScore(const MatchTemplate& probe, std::span<const MatchTemplate> candidate);

// One score from the scores of the comparisons with each view; a single comparison keeps its score.
//
// An impostor meets a template of n views n times, and the best of n comparisons reaches a threshold about
// n times as often as one does: the best score alone is lowered by 10 log10(n) (3 points for two views, 5
// for three), the step of the scale that stands for n times the false matches. But the views are presses
// of one finger, and an impostor that happens to resemble one view mostly resembles the others too (it
// resembles the finger, not one press), so the mean of the two best (the second at half weight, one point
// off) reaches a threshold about as often as a single comparison does. A probe that agrees with two
// views is credited with that mean instead of paying the full penalty; one that agrees with a single view
// keeps the lowered best. Measured on the enrolled templates of six real sets against every other finger
// and against mirrored copies (fp-eval --cross --mirrored), the fused score's impostor shares stay at a
// single comparison's (engine/match/README.md).
int fusedViewScore(std::span<const int> scores);

} // namespace fp

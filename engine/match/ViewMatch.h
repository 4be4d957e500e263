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
// for three), the step of the scale that stands for n times the false matches. But a genuine probe usually
// agrees with two or three views of its finger, an impostor rarely with more than one far up the scale: the
// mean of the two best (the second at half weight) is better evidence. At low scores an impostor's views
// score alike (it resembles the finger, not one press), and the mean, one point off, is as rare as a single
// comparison's score; from about 40 up an impostor's second view falls far behind its best while a genuine
// probe's does not, and the mean reaches a score about as rarely as a single comparison 5 points higher. The
// fused score is the larger of the lowered best and the mean so valued. Fitted on the enrolled templates of
// six real sets against every other finger and 1.1 million mirrored, jittered prints (fp-eval --cross
// --mirrored); figures in engine/match/README.md.
int fusedViewScore(std::span<const int> scores);

} // namespace fp

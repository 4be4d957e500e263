#pragma once
// The score of a probe against a registration template of several views (an enrollment's samples):
// each view is compared on its own, and the view that agrees best decides, lowered by what the further
// views add to the chance of a false match.
#include "core/Features.h"
#include "match/MatchTemplate.h"

#include <span>
#include <vector>

namespace fp {

// One prepared template per view that holds minutiae, main view first (as the gallery counts them).
std::vector<MatchTemplate> prepareViews(const Features& features);

// The best score of any probe view against any candidate view, fused (fusedViewScore); 0 when either
// side has none. Thread-safe.
int bestViewScore(std::span<const MatchTemplate> probe, std::span<const MatchTemplate> candidate);
int bestViewScore(const MatchTemplate& probe, std::span<const MatchTemplate> candidate);

// An impostor meets a template of several views once per view, and each meeting is a chance of a false
// match: the best of n comparisons reaches a threshold about n times as often as one does. On the six
// real sets, enrolled from three impressions, best-of-three impostor scores reached 10 / 20 / 30 2.1 /
// 3.0 / 2.5 times as often as the main view's. So the best score is lowered by 10 log10(n) (3 points for
// two views, 5 for three), the step of the scale that stands for n times the false matches, and a
// threshold keeps its false-match rate per template whatever the template holds.
int fusedViewScore(int best, std::size_t comparisons);

} // namespace fp

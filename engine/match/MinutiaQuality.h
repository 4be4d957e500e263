#pragma once
// A minutia's quality (0..100 as the extractor or the template's maker reports it; 0 = not reported) in
// sixteen steps: what the gallery keeps of it, and what decides how much the minutia counts among the
// ones two prints could have shared when it finds no partner (match/MatedMinutiae.h).
#include <algorithm>

namespace fp {

inline constexpr int kQualitySteps = 15;

// 0..kQualitySteps; a quality not reported counts as certain.
constexpr int qualityStep(int quality) {
    return quality <= 0 ? kQualitySteps : std::min(kQualitySteps, (quality * kQualitySteps + 50) / 100);
}

// A quality (1..100) whose step is `step`.
constexpr int qualityOfStep(int step) { return std::max(1, (step * 100 + kQualitySteps / 2) / kQualitySteps); }

// How much an unmated minutia counts among the common ones: its quality as the chance that it is a real,
// repeatable minutia. One the other print lacks where it is faint or near the print's edge is more
// often the extraction's doing than a sign of another finger.
constexpr float unmatedWeight(int quality) { return static_cast<float>(qualityStep(quality)) / kQualitySteps; }

static_assert(qualityStep(qualityOfStep(0)) == 0 && qualityStep(qualityOfStep(7)) == 7 && qualityStep(qualityOfStep(15)) == 15);
static_assert(qualityStep(0) == kQualitySteps && qualityStep(100) == kQualitySteps && qualityStep(1) == 0);

} // namespace fp

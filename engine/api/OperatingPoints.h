#pragma once
// The decision thresholds behind the operator's levels (SYSSETTING rows 3 and 4).
//
// Scores are calibrated so that a share of about 10^(-t/10) of impostor comparisons reach t (engine/match/README.md).
// A level is therefore chosen by the false matches it allows:
//  - 1:1 (row 4, levels 1..3): a claim is checked against every finger of the claimed user, up to ten, so the
//    false-accept rate of a claim is about ten times the per-comparison rate. The levels give about 1e-4, 1e-5
//    and 1e-6 per claim.
//  - 1:N (row 3, levels 1..10): a search compares with every template of the zone, so the false-positive
//    identification rate of a search is about the gallery size times the per-comparison rate. The seeded level
//    keeps a zone of 10,000 templates near 1% per search of a stranger.
// The tables are measured, not guessed: README.md ("Operating points") gives the curves behind them.
#include <array>

namespace fp {

struct OperatingPoints {
    static constexpr int kFirstIdentificationLevel = 1;
    static constexpr int kLastIdentificationLevel = 10;
    static constexpr int kSeededIdentificationLevel = 6;
    static constexpr int kFirstVerificationLevel = 1;
    static constexpr int kLastVerificationLevel = 3;
    static constexpr int kSeededVerificationLevel = 2;

    // Level 1..10 -> 1:N threshold.
    static constexpr std::array<int, 10> kIdentificationThresholds{10, 20, 30, 40, 50, 60, 70, 80, 90, 100};
    // Level 1..3 -> 1:1 threshold (about 1e-4, 1e-5, 1e-6 per claim of up to ten fingers).
    static constexpr std::array<int, 3> kVerificationThresholds{50, 60, 70};

    static constexpr bool isIdentificationLevel(int level)
    {
        return level >= kFirstIdentificationLevel && level <= kLastIdentificationLevel;
    }
    static constexpr bool isVerificationLevel(int level)
    {
        return level >= kFirstVerificationLevel && level <= kLastVerificationLevel;
    }
    // Callers check the level first; an unknown level falls back to the seeded one, never to threshold 0.
    static constexpr int identificationThreshold(int level)
    {
        return kIdentificationThresholds[static_cast<std::size_t>(
            (isIdentificationLevel(level) ? level : kSeededIdentificationLevel) - 1)];
    }
    static constexpr int verificationThreshold(int level)
    {
        return kVerificationThresholds[static_cast<std::size_t>(
            (isVerificationLevel(level) ? level : kSeededVerificationLevel) - 1)];
    }
};

} // namespace fp

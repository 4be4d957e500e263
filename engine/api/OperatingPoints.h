#pragma once
// The decision thresholds behind the operator's levels (SYSSETTING rows 3 and 4).
//
// Scores are calibrated so that a share of about 10^(-t/10) of impostor comparisons reach t (engine/match/README.md).
// A level is therefore chosen by the false matches it allows:
//  - 1:1 (row 4, levels 1..3): a claim is checked against every finger of the claimed user, up to ten, so the
//    false-accept rate of a claim is about ten times the per-comparison rate. The levels give about 1e-4, 1e-5
//    and 1e-6 per claim.
//  - 1:N (row 3, levels 1..10): a search compares with every template of the zone, so the false-positive
//    identification rate of a search is about the gallery size times the per-comparison rate. The levels go
//    in steps of 5 points (half a decade) from 35 to 80, where each one is worth having: below 35 even a zone
//    of 100 templates names a stranger in several percent of searches, beyond 80 a genuine finger is refused
//    more often than not. Level n keeps FPIR near 1% for a zone of about 10^(n/2 + 1) templates: level 4
//    (threshold 50) for 1,000, the seeded level 6 (60) for 10,000, level 8 (70) for 100,000.
// The tables are measured, not guessed: README.md ("Operating points") gives the curves behind them (impostor
// shares measured on 112,280 real different-finger pairs down to 1e-5, the calibrated scale beyond).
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
    static constexpr std::array<int, 10> kIdentificationThresholds{35, 40, 45, 50, 55, 60, 65, 70, 75, 80};
    // Level 1..3 -> 1:1 threshold (about 1e-4, 1e-5, 1e-6 per claim of up to ten fingers; measured at 50:
    // 9.1e-6 per comparison).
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

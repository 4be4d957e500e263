#pragma once
// Error rates of a score set as the FVC evaluations define them (Maio et al., FVC2000/2002).
// Pure functions over integer scores: a higher score means more alike, a comparison "matches"
// at threshold t when its score is >= t.
#include <span>
#include <vector>

namespace fp::eval {

// All rates are fractions in [0, 1].
struct ErrorRates {
    double eer = 0;
    double fmr100 = 0;  // lowest FNMR with FMR <= 1%
    double fmr1000 = 0; // lowest FNMR with FMR <= 0.1%
    double zeroFmr = 0; // lowest FNMR with FMR = 0
};

// Share of impostor scores >= t.
double falseMatchRate(std::span<const int> impostor, int threshold);
// Share of genuine scores < t.
double falseNonMatchRate(std::span<const int> genuine, int threshold);

ErrorRates computeErrorRates(std::span<const int> genuine, std::span<const int> impostor);

// falseMatchRate at each threshold, for calibrating a score scale.
std::vector<double> impostorTail(std::span<const int> impostor, std::span<const int> thresholds);

double median(std::vector<double> values);

} // namespace fp::eval

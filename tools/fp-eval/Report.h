#pragma once
// The text fp-eval prints. Its last line is read by scripts:
//   average: EER 1.23% FMR100 4.56% FMR1000 7.89% ZeroFMR 10.00% FTE 0
// with the all-pairs figures averaged over the sets and the failures to enrol summed.
#include "fp-eval/Evaluation.h"

#include <ostream>
#include <span>
#include <string>

namespace fp::eval {

std::string formatRates(const ErrorRates& rates);
void printSet(std::ostream& out, const SetEvaluation& set);
// Averages, the impostor score distribution, and the final "average:" line.
// moreImpostors (e.g. comparisons across sets) join the impostor score distribution.
void printSummary(std::ostream& out, std::span<const SetEvaluation> sets, std::span<const int> moreImpostors = {});

// The enrolled templates' impostor shares at 10 ... 60, views fused beside the main view alone, for real
// prints and mirrored copies apart.
void printEnrolledImpostors(std::ostream& out, const EnrolledImpostors& impostors);

ErrorRates averageRates(std::span<const SetEvaluation> sets, bool allPairs);
double averageEnrolledEer(std::span<const SetEvaluation> sets);

} // namespace fp::eval

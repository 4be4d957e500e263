/*
 * Turns the per-set evaluations into the printed report. printSet writes one block as each set
 * finishes. printSummary pools the scores of all sets, and any extra impostor scores, to show how
 * often impostors reach each threshold and what each threshold costs genuine pairs, then ends with
 * the averaged rates. printEnrolledImpostors splits one enrolled-template impostor list into real
 * prints and mirrored copies. Every rate is computed from plain lists of integer scores by
 * falseMatchRate, falseNonMatchRate and impostorTail.
 */
#include "fp-eval/Report.h"

#include <cstdio>

namespace fp::eval {

namespace {

// A fraction of 0.0123 prints as "1.23%"; the buffer easily holds any double printed this way.
std::string percent(double fraction) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f%%", fraction * 100);
    return text;
}

// fixed(12.345, 1) gives "12.3".
std::string fixed(double value, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// Genuine miss rates at thresholds 40, 50 and 60, joined as "1.20% / 3.40% / 7.00%"; the separator
// goes before every value but the first.
std::string tailLine(std::span<const int> genuine) {
    std::string line;
    for (int t : {40, 50, 60})
        line += (t == 40 ? "" : " / ") + percent(falseNonMatchRate(genuine, t));
    return line;
}

} // namespace

std::string formatRates(const ErrorRates& rates) {
    return "EER " + percent(rates.eer) + " FMR100 " + percent(rates.fmr100) + " FMR1000 " + percent(rates.fmr1000)
         + " ZeroFMR " + percent(rates.zeroFmr);
}

// Returns 0 for an empty span rather than dividing by zero.
double averageEnrolledEer(std::span<const SetEvaluation> sets) {
    double sum = 0;
    for (const auto& set : sets)
        sum += set.enrolled.eer;
    return sets.empty() ? 0.0 : sum / static_cast<double>(sets.size());
}

// Field-by-field mean over the sets, taken from either the all-pairs or the FVC-impostor rates.
// With no sets, the default-constructed sums are returned unchanged.
ErrorRates averageRates(std::span<const SetEvaluation> sets, bool allPairs) {
    ErrorRates sum;
    for (const auto& set : sets) {
        const ErrorRates& r = allPairs ? set.all : set.fvc;
        sum.eer += r.eer;
        sum.fmr100 += r.fmr100;
        sum.fmr1000 += r.fmr1000;
        sum.zeroFmr += r.zeroFmr;
    }
    if (!sets.empty()) {
        const auto n = static_cast<double>(sets.size());
        sum.eer /= n;
        sum.fmr100 /= n;
        sum.fmr1000 /= n;
        sum.zeroFmr /= n;
    }
    return sum;
}

void printSet(std::ostream& out, const SetEvaluation& set) {
    out << set.name << ": " << set.images << " images, FTE " << set.failuresToEnrol << ", extraction "
        << fixed(set.medianExtractMs, 1) << " ms, match " << fixed(set.medianMatchUs, 1) << " us (medians)\n";
    out << "  FVC impostors (" << set.fvcImpostor.size() << "): " << formatRates(set.fvc) << '\n';
    out << "  all pairs (" << set.allImpostor.size() << "):    " << formatRates(set.all) << '\n';
    out << "  genuine pairs " << set.genuine.size() << ", below 40 / 50 / 60: " << tailLine(set.genuine) << '\n';
    // The enrolled line appears only for sets that produced enrolled genuine scores.
    if (!set.enrolledGenuine.empty())
        out << "  enrolled templates (" << set.enrolledGenuine.size() << " genuine, " << set.enrolledImpostor.size()
            << " impostor): " << formatRates(set.enrolled) << ", below 40 / 50 / 60: "
            << tailLine(set.enrolledGenuine) << '\n';
    for (const auto& warning : set.warnings)
        out << "  warning: " << warning << '\n';
}

void printSummary(std::ostream& out, std::span<const SetEvaluation> sets, std::span<const int> moreImpostors) {
    int failures = 0;
    double extractMs = 0;
    double matchUs = 0;
    std::vector<int> impostors;
    std::vector<int> genuine;
    for (const auto& set : sets) {
        failures += set.failuresToEnrol;
        extractMs += set.medianExtractMs;
        matchUs += set.medianMatchUs;
        // The pooled impostor list takes both the all-pairs and the enrolled-template impostor
        // scores, while genuine takes only single-impression pairs.
        impostors.insert(impostors.end(), set.allImpostor.begin(), set.allImpostor.end());
        impostors.insert(impostors.end(), set.enrolledImpostor.begin(), set.enrolledImpostor.end());
        genuine.insert(genuine.end(), set.genuine.begin(), set.genuine.end());
    }
    // With no sets n is 1, so the time means print as 0 rather than NaN.
    const double n = sets.empty() ? 1.0 : static_cast<double>(sets.size());
    out << "times (mean of the set medians): extraction " << fixed(extractMs / n, 1) << " ms, match "
        << fixed(matchUs / n, 1) << " us\n";

    // How the score scale holds up: the share of impostor comparisons at or above each
    // threshold, beside the intended 10^(-t/10), and what each threshold costs in genuine pairs.
    std::vector<int> thresholds;
    // Ten thresholds, 10 to 100. At t = 30 the aim printed beside the share is 1e-3.
    for (int t = 10; t <= 100; t += 10)
        thresholds.push_back(t);
    // moreImpostors joins only here, so the enrolled-only line below and the per-set figures never
    // include them.
    impostors.insert(impostors.end(), moreImpostors.begin(), moreImpostors.end());
    const auto tail = impostorTail(impostors, thresholds);
    out << "impostor scores >= t (" << impostors.size() << " impostor comparisons), genuine < t ("
        << genuine.size() << "):\n";
    for (std::size_t i = 0; i < thresholds.size(); ++i) {
        char line[128];
        std::snprintf(line, sizeof line, "  t=%3d  %9.5f%%  (aim 1e-%d)  FNMR %6.2f%%\n", thresholds[i], tail[i] * 100,
                      thresholds[i] / 10, falseNonMatchRate(genuine, thresholds[i]) * 100);
        out << line;
    }
    // A template of several views meets each impostor with every view: its own share, per template.
    std::vector<int> enrolledImpostors;
    for (const auto& set : sets)
        enrolledImpostors.insert(enrolledImpostors.end(), set.enrolledImpostor.begin(), set.enrolledImpostor.end());
    // Printed only when some set enrolled templates; the shares at 10, 20, 30 and 40 come from the
    // enrolled impostor scores alone.
    if (!enrolledImpostors.empty()) {
        out << "  enrolled templates alone (" << enrolledImpostors.size() << " impostor comparisons):";
        for (int t = 10; t <= 40; t += 10) {
            char share[48];
            std::snprintf(share, sizeof share, " %.2e at %d", falseMatchRate(enrolledImpostors, t), t);
            out << share;
        }
        out << '\n';
    }
    // Scale-free: what the genuine pairs lose at the score where the impostors' share falls to 1e-3 / 1e-4.
    for (double target : {1e-3, 1e-4}) {
        // Steps up from 0 to the lowest integer threshold whose pooled impostor share is at most
        // the target. If none below 200 qualifies, t stops at 200.
        int t = 0;
        while (t < 200 && falseMatchRate(impostors, t) > target)
            ++t;
        char line[128];
        std::snprintf(line, sizeof line, "  at impostor share %.0e: threshold %d, FNMR %.2f%%\n", target, t,
                      falseNonMatchRate(genuine, t) * 100);
        out << line;
    }
    // The operating curve every 5 points, for choosing levels: impostor share and what genuine single
    // impressions and enrolled templates lose.
    std::vector<int> enrolledGenuine;
    for (const auto& set : sets)
        enrolledGenuine.insert(enrolledGenuine.end(), set.enrolledGenuine.begin(), set.enrolledGenuine.end());
    out << "operating curve (t, impostor share, genuine below t: single impressions, enrolled templates):\n";
    // Twelve rows, from 25 to 80 in steps of 5.
    for (int t = 25; t <= 80; t += 5) {
        char line[128];
        std::snprintf(line, sizeof line, "  %3d  %.2e  %6.2f%%  %6.2f%%\n", t, falseMatchRate(impostors, t),
                      falseNonMatchRate(genuine, t) * 100, falseNonMatchRate(enrolledGenuine, t) * 100);
        out << line;
    }
    // Unlike the pooled figures above, these are per-set miss rates at 40, 50 and 60, each
    // weighted 1/n, so a small set counts as much as a large one.
    double below[3] = {0, 0, 0};
    double enrolledBelow[3] = {0, 0, 0};
    for (const auto& set : sets)
        for (int k = 0; k < 3; ++k) {
            below[k] += falseNonMatchRate(set.genuine, 40 + 10 * k) / n;
            enrolledBelow[k] += falseNonMatchRate(set.enrolledGenuine, 40 + 10 * k) / n;
        }
    out << "average genuine below 40 / 50 / 60: " << percent(below[0]) << " / " << percent(below[1]) << " / "
        << percent(below[2]) << "; enrolled templates " << percent(enrolledBelow[0]) << " / "
        << percent(enrolledBelow[1]) << " / " << percent(enrolledBelow[2]) << ", EER "
        << percent(averageEnrolledEer(sets)) << '\n';
    out << "average FVC impostors: " << formatRates(averageRates(sets, false)) << '\n';
    // The all-pairs averages and the summed failures to enrol form the final line.
    out << "average: " << formatRates(averageRates(sets, true)) << " FTE " << failures << '\n';
}

void printEnrolledImpostors(std::ostream& out, const EnrolledImpostors& impostors) {
    // realPrints counts the entries at the front of both lists that come from real prints; the
    // rest are mirrored copies.
    const auto real = static_cast<std::ptrdiff_t>(impostors.realPrints);
    const std::span<const int> fused(impostors.fused), main(impostors.mainView);
    // first and subspan need realPrints to be no larger than either list's size.
    const auto realFused = fused.first(static_cast<std::size_t>(real));
    const auto realMain = main.first(static_cast<std::size_t>(real));
    const auto copiesFused = fused.subspan(static_cast<std::size_t>(real));
    const auto copiesMain = main.subspan(static_cast<std::size_t>(real));
    out << "enrolled templates against other fingers (" << realFused.size() << " real prints, " << copiesFused.size()
        << " mirrored copies), share >= t, views fused / main view alone:\n";
    // Six rows, 10 to 60; at t = 40 the aim is 1e-4.
    for (int t = 10; t <= 60; t += 10) {
        char line[128];
        std::snprintf(line, sizeof line, "  t=%3d  real %.2e / %.2e   mirrored %.2e / %.2e   (aim 1e-%d)\n", t,
                      falseMatchRate(realFused, t), falseMatchRate(realMain, t), falseMatchRate(copiesFused, t),
                      falseMatchRate(copiesMain, t), t / 10);
        out << line;
    }
}

} // namespace fp::eval

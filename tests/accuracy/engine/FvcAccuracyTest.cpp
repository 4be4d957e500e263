// Accuracy on the FVC2002 B sets, all impostor pairs. The bounds sit a little above what the
// engine measures now, so that a change that costs accuracy fails here; tighten them as the
// engine improves. The goals: average EER <= 2.5%, average FMR1000 <= 8%, no failure to enrol,
// and no set worse than the per-set EER of NBIS on the same images (3.61, 2.90, 9.09, 4.72 %).
#include "fp-eval/Evaluation.h"
#include "fp-eval/ImageSet.h"
#include "fp-eval/Report.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <map>

namespace fp::eval {
namespace {

struct SetBounds {
    const char* name;
    double maxEer;     // all pairs, fraction
    double maxFmr1000; // all pairs, fraction
    int maxFte;
};

// Measured 2026-12-12 22:40 (all pairs, EER / FMR1000): DB1 2.52/4.64, DB2 3.19/6.43,
// DB3 4.99/14.29, DB4 5.57/16.43; average 4.07/10.45; no failure to enrol. The margins allow for
// the run-to-run changes seen while extraction and matching were being tuned that day.
constexpr SetBounds kBounds[] = {
    {"DB1_B", 0.035, 0.080, 0},
    {"DB2_B", 0.040, 0.090, 0},
    {"DB3_B", 0.065, 0.190, 0},
    {"DB4_B", 0.075, 0.230, 0},
};
constexpr double kMaxAverageEer = 0.050;
constexpr double kMaxAverageFmr1000 = 0.140;
// Enrolled templates (impressions 1-3, each accepted sample a view) against impressions 4-8, genuine
// scores below 50: measured 2026-12-13 0 / 2 / 12 / 6%, average 5.0% (10 of 200); with the main view
// alone, as before templates had views, 4 / 2 / 16 / 18%, average 10%.
constexpr double kMaxAverageEnrolledBelow50 = 0.065;
// Single impressions against every later impression of the same finger, genuine scores below 50: measured
// 2026-12-13 5.4 / 6.8 / 17.9 / 14.3%, average 11.1%; before the score counted the minutiae both prints
// share, 8.6 / 7.1 / 18.9 / 17.1%, average 13.0%.
constexpr double kMaxAverageBelow50 = 0.12;

std::filesystem::path setFolder(const char* name) {
    return std::filesystem::path(TAVO_FINGERPRINTS_DIR) / "fvc2002" / name;
}

// Every set is evaluated once, shared by the per-set and the average checks.
const std::map<std::string, SetEvaluation>& evaluations() {
    static const std::map<std::string, SetEvaluation> results = [] {
        std::map<std::string, SetEvaluation> out;
        for (const auto& bounds : kBounds) {
            auto set = listImageSet(setFolder(bounds.name).string());
            if (!set)
                continue;
            out.emplace(bounds.name, evaluateImageSet(*set));
            printSet(std::cout, out.at(bounds.name));
        }
        return out;
    }();
    return results;
}

class FvcAccuracy : public ::testing::TestWithParam<SetBounds> {
protected:
    void SetUp() override {
        if (!std::filesystem::is_directory(setFolder(GetParam().name)))
            GTEST_SKIP() << "FVC2002 images not found at " << setFolder(GetParam().name)
                         << " (the shared fingerprint folder is not part of the product)";
    }
};

TEST_P(FvcAccuracy, StaysWithinBounds) {
    const SetBounds& bounds = GetParam();
    const auto found = evaluations().find(bounds.name);
    ASSERT_NE(found, evaluations().end()) << "set could not be listed";
    const SetEvaluation& set = found->second;
    EXPECT_EQ(set.images, 80);
    EXPECT_LE(set.failuresToEnrol, bounds.maxFte);
    EXPECT_LE(set.all.eer, bounds.maxEer);
    EXPECT_LE(set.all.fmr1000, bounds.maxFmr1000);
}

INSTANTIATE_TEST_SUITE_P(Fvc2002, FvcAccuracy, ::testing::ValuesIn(kBounds),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(FvcAccuracyAverage, StaysWithinBounds) {
    // A missing folder is a machine without the sets; a folder whose images cannot be read is a failure.
    for (const auto& bounds : kBounds)
        if (!std::filesystem::is_directory(setFolder(bounds.name)))
            GTEST_SKIP() << "not every FVC2002 set found under " << TAVO_FINGERPRINTS_DIR;
    ASSERT_EQ(evaluations().size(), std::size(kBounds)) << "a set folder is there but its images could not be read";
    std::vector<SetEvaluation> sets;
    for (const auto& [name, set] : evaluations())
        sets.push_back(set);
    printSummary(std::cout, sets);
    const ErrorRates average = averageRates(sets, true);
    EXPECT_LE(average.eer, kMaxAverageEer);
    EXPECT_LE(average.fmr1000, kMaxAverageFmr1000);
    double enrolledBelow50 = 0, below50 = 0;
    for (const auto& set : sets) {
        enrolledBelow50 += falseNonMatchRate(set.enrolledGenuine, 50) / static_cast<double>(sets.size());
        below50 += falseNonMatchRate(set.genuine, 50) / static_cast<double>(sets.size());
    }
    EXPECT_LE(enrolledBelow50, kMaxAverageEnrolledBelow50);
    EXPECT_LE(below50, kMaxAverageBelow50);
}

} // namespace
} // namespace fp::eval

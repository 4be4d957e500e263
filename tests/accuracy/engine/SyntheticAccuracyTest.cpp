// Accuracy on synthetic prints, which needs no outside data and so always runs: the engine must
// score generated fingers like real ones, genuine pairs high and impostor pairs low.
#include "fp-eval/Evaluation.h"
#include "fp-eval/ParallelFor.h"
#include "fp-eval/Report.h"
#include "synth/Synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>

namespace fp::eval {
namespace {

constexpr int kFingers = 10;
constexpr int kImpressions = 8;
constexpr std::uint32_t kFirstIdentity = 5001; // away from the identities demos and benchmarks use

std::vector<LabeledImage> syntheticSet() {
    std::vector<LabeledImage> images(static_cast<std::size_t>(kFingers * kImpressions));
    parallelFor(kFingers, defaultThreadCount(), [&](std::size_t f) {
        const synth::Finger model = synth::makeFinger(kFirstIdentity + static_cast<std::uint32_t>(f));
        const synth::MasterPrint master = synth::growMaster(model);
        for (int i = 1; i <= kImpressions; ++i) {
            LabeledImage& out = images[f * kImpressions + static_cast<std::size_t>(i - 1)];
            out.id = {static_cast<int>(kFirstIdentity + f), i};
            out.image = synth::renderImpression(model, master, i);
        }
    });
    return images;
}

TEST(SyntheticAccuracy, GenuineHighImpostorLow) {
    const SetEvaluation set = evaluateImages("synthetic", syntheticSet());
    printSet(std::cout, set);
    printSummary(std::cout, std::span(&set, 1));

    EXPECT_EQ(set.failuresToEnrol, 0);
    EXPECT_LE(set.all.eer, 0.02);
    EXPECT_LE(set.all.fmr1000, 0.06);
    // Generated fingers must be recognised as readily as real ones at the server's default
    // threshold, 10, and their impostor pairs must score like real ones: the scale aims at 10% of
    // them reaching 10 and 1% reaching 20. Measured 2026-12-12 on these fingers: 13.4% and 0.87%
    // (30 other fingers x 5 impressions: 11.1% and 0.57%; FVC2002 DB1_B..DB3_B with the same
    // engine: 7 to 9% at 10, 0.6 to 1.0% at 20). The bounds leave room for the sampling spread of
    // ten fingers.
    EXPECT_LE(falseNonMatchRate(set.genuine, 10), 0.05) << "genuine pairs scoring under 10";
    EXPECT_LE(falseMatchRate(set.allImpostor, 10), 0.20);
    EXPECT_LE(falseMatchRate(set.allImpostor, 20), 0.03);
}

} // namespace
} // namespace fp::eval

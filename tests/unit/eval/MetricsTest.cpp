#include "fp-eval/Metrics.h"

#include <gtest/gtest.h>

namespace fp::eval {
namespace {

std::vector<int> repeat(std::initializer_list<std::pair<int, int>> scoreAndCount) {
    std::vector<int> scores;
    for (const auto& [score, count] : scoreAndCount)
        scores.insert(scores.end(), static_cast<std::size_t>(count), score);
    return scores;
}

// 1000 impostors: FMR is 1% up to 20, 0.1% up to 60, then 0. Worked out by hand:
// FMR100 at t=10 (FNMR 0), FMR1000 at t=30 (FNMR 1/5), ZeroFMR at t=70 (FNMR 3/5);
// t1 = 10 (FNMR 0, FMR 1%), t2 = 20 (FNMR 20%, FMR 1%), so EER = (0 + 1%) / 2.
TEST(Metrics, HandWorkedScoreSet) {
    const std::vector<int> genuine{10, 30, 50, 70, 90};
    const auto impostor = repeat({{0, 990}, {20, 9}, {60, 1}});
    const ErrorRates rates = computeErrorRates(genuine, impostor);
    EXPECT_DOUBLE_EQ(rates.eer, 0.005);
    EXPECT_DOUBLE_EQ(rates.fmr100, 0.0);
    EXPECT_DOUBLE_EQ(rates.fmr1000, 0.2);
    EXPECT_DOUBLE_EQ(rates.zeroFmr, 0.6);
}

// Here FNMR(t1) + FMR(t1) = 0.1 + 0.4 exceeds FMR(t2) + FNMR(t2) = 0 + 0.1, so the EER is
// taken from t2's interval: 0.05, not 0.25.
TEST(Metrics, EerUsesTheNarrowerInterval) {
    const std::vector<int> genuine{5, 20, 30, 40, 50, 60, 70, 80, 90, 100};
    const std::vector<int> impostor{9, 9, 0, 0, 0};
    EXPECT_DOUBLE_EQ(computeErrorRates(genuine, impostor).eer, 0.05);
}

TEST(Metrics, SeparatedAndIdenticalDistributions) {
    const std::vector<int> high{50, 60, 70};
    const std::vector<int> low{0, 10, 20};
    const ErrorRates separated = computeErrorRates(high, low);
    EXPECT_DOUBLE_EQ(separated.eer, 0);
    EXPECT_DOUBLE_EQ(separated.zeroFmr, 0);

    const std::vector<int> zeros(10, 0); // nothing recognised: every comparison scores 0
    const ErrorRates blind = computeErrorRates(zeros, zeros);
    EXPECT_DOUBLE_EQ(blind.eer, 0.5);
    EXPECT_DOUBLE_EQ(blind.zeroFmr, 1.0);
}

TEST(Metrics, RatesAtAThreshold) {
    const std::vector<int> scores{0, 10, 10, 30};
    EXPECT_DOUBLE_EQ(falseMatchRate(scores, 10), 0.75);
    EXPECT_DOUBLE_EQ(falseNonMatchRate(scores, 10), 0.25);
    EXPECT_DOUBLE_EQ(falseMatchRate({}, 10), 0);
    const std::vector<int> thresholds{0, 20, 40};
    EXPECT_EQ(impostorTail(scores, thresholds), (std::vector<double>{1.0, 0.25, 0.0}));
}

TEST(Metrics, Median) {
    EXPECT_DOUBLE_EQ(median({}), 0);
    EXPECT_DOUBLE_EQ(median({3, 1, 2}), 2);
    EXPECT_DOUBLE_EQ(median({4, 1, 3, 2}), 2.5);
}

} // namespace
} // namespace fp::eval

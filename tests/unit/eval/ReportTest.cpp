#include "fp-eval/Report.h"

#include <gtest/gtest.h>

#include <sstream>

namespace fp::eval {
namespace {

SetEvaluation setWith(double eer, double fmr100, double fmr1000, double zeroFmr, int fte) {
    SetEvaluation set;
    set.name = "S";
    set.all = {eer, fmr100, fmr1000, zeroFmr};
    set.fvc = {1, 1, 1, 1}; // must not leak into the last line, which is all pairs
    set.failuresToEnrol = fte;
    set.allImpostor = {0, 0, 15, 35};
    set.genuine = {5, 50};
    return set;
}

// Scripts read the last line; its form is fixed.
TEST(Report, LastLineGivesAllPairAveragesAndSummedFailures) {
    const std::vector<SetEvaluation> sets{setWith(0.01, 0.04, 0.06, 0.10, 1), setWith(0.0146, 0.0512, 0.0978, 0.10, 2)};
    std::ostringstream out;
    printSummary(out, sets);
    const std::string text = out.str();
    const std::string last = text.substr(text.rfind('\n', text.size() - 2) + 1);
    EXPECT_EQ(last, "average: EER 1.23% FMR100 4.56% FMR1000 7.89% ZeroFMR 10.00% FTE 3\n");
    EXPECT_NE(text.find("t= 10   50.00000%  (aim 1e-1)  FNMR  50.00%"), std::string::npos) << text;
    EXPECT_NE(text.find("t= 20   25.00000%  (aim 1e-2)  FNMR  50.00%"), std::string::npos) << text;
}

} // namespace
} // namespace fp::eval

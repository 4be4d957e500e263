// Built into every test program that ctest runs as one test: when none of its cases ran (every one
// skipped), the program says so on a line of its own, which ctest maps to "Skipped" rather than
// "Passed". A program where some cases ran and others skipped still passes.
#include <gtest/gtest.h>

#include <cstdio>

namespace {

class SkipReport : public ::testing::EmptyTestEventListener {
    void OnTestProgramEnd(const ::testing::UnitTest& unit) override
    {
        if (unit.failed_test_count() == 0 && unit.successful_test_count() == 0 && unit.skipped_test_count() > 0)
            std::printf("TAVO-ALL-CASES-SKIPPED: %d skipped, none ran\n", unit.skipped_test_count());
        std::fflush(stdout);
    }
};

const bool g_installed = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new SkipReport);
    return true;
}();

} // namespace

#pragma once
// The exit code of a GoogleTest program that ctest runs as one test: kSkippedExitCode (the test's
// SKIP_RETURN_CODE) when no case failed and some skipped (any, or only when every case did), so that
// ctest shows it as skipped; a failure always fails it, whatever else skipped. (A pattern on
// "[  SKIPPED ]" in the output would turn a failed program with one skipped case into "Skipped".)
#include <gtest/gtest.h>

namespace tavo::test {

inline constexpr int kSkippedExitCode = 77;

enum class SkippedWhen { AnyCaseSkipped, EveryCaseSkipped };

inline int exitCodeOf(int runAllTestsResult, SkippedWhen when = SkippedWhen::AnyCaseSkipped)
{
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    if (runAllTestsResult != 0 || unit.failed_test_count() > 0)
        return 1;
    if (unit.skipped_test_count() == 0)
        return 0;
    return when == SkippedWhen::AnyCaseSkipped || unit.successful_test_count() == 0 ? kSkippedExitCode : 0;
}

} // namespace tavo::test

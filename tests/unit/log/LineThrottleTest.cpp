// The refusal lines of a flood: a few per window, the rest counted into the next line that passes.
#include <gtest/gtest.h>

#include "LineThrottle.h"

namespace tavo {
namespace {

using namespace std::chrono_literals;

TEST(LineThrottle, AFewLinesPerWindowAndTheRestCounted)
{
    LineThrottle throttle(2, 10s);
    const LineThrottle::Clock::time_point t0{};
    const struct {
        std::chrono::milliseconds at;
        const char* expected; // nullptr: left out
    } cases[] = {
        {0ms, "a"}, {1ms, "a"}, {2ms, nullptr}, {9999ms, nullptr}, {10000ms, "a (2 more left out)"},
        {10001ms, "a"}, {10002ms, nullptr}, {30000ms, "a (1 more left out)"},
    };
    for (const auto& c : cases) {
        const auto line = throttle.pass(QStringLiteral("a"), t0 + 1h + c.at);
        EXPECT_EQ(line.has_value(), c.expected != nullptr) << c.at.count();
        if (line && c.expected) {
            EXPECT_EQ(*line, QString::fromLatin1(c.expected)) << c.at.count();
        }
    }
}

} // namespace
} // namespace tavo

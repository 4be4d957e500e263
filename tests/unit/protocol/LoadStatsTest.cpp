/*
 * Checks that summarise takes percentiles from unsorted input as measured values by nearest rank,
 * and derives throughput as values per second.
 */
#include "LoadStats.h"

#include <gtest/gtest.h>

namespace tavo::terminal {
namespace {

TEST(LoadStats, PercentilesAreMeasuredValuesByNearestRank)
{
    std::vector<double> values;
    for (int i = 100; i >= 1; --i)
        values.push_back(i);
    // 100 values over 2.0 seconds give a throughput of 50, and the 3 failures pass through
    // unchanged.
    const LoadStats stats = summarise(values, 3, 2.0);
    EXPECT_EQ(stats.p50Ms, 50);
    EXPECT_EQ(stats.p90Ms, 90);
    EXPECT_EQ(stats.p99Ms, 99);
    EXPECT_EQ(stats.maxMs, 100);
    EXPECT_EQ(stats.throughput, 50);
    EXPECT_EQ(stats.failures, 3u);
}

TEST(LoadStats, FewAndNoValues)
{
    EXPECT_EQ(nearestRankPercentile({7}, 99), 7);
    // The rank is ceil(p/100 × n): with two values, 50 gives rank 1 and 51 gives ceil(1.02) = 2,
    // with no blending between them.
    EXPECT_EQ(nearestRankPercentile({1, 2}, 50), 1);
    EXPECT_EQ(nearestRankPercentile({1, 2}, 51), 2);
    const LoadStats none = summarise({}, 5, 0);
    EXPECT_EQ(none.p99Ms, 0);
    EXPECT_EQ(none.throughput, 0);
}

} // namespace
} // namespace tavo::terminal

/*
 * Reduces successful request latencies to counts, throughput and nearest-rank percentiles, and
 * formats them as one line. Failures are counted but add no latency.
 */
#include "LoadStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tavo::terminal {

double nearestRankPercentile(const std::vector<double>& sortedValues, double percent)
{
    if (sortedValues.empty())
        return 0;
    // Nearest rank: with 10 values, p90 gives rank ceil(9) = 9, index 8; p99 gives ceil(9.9) = 10,
    // index 9. Percent 0 gives rank 0, clamped to index 0.
    const double rank = std::ceil(percent / 100.0 * static_cast<double>(sortedValues.size()));
    const std::size_t index = rank < 1 ? 0 : std::min(sortedValues.size() - 1, static_cast<std::size_t>(rank) - 1);
    return sortedValues[index];
}

LoadStats summarise(std::vector<double> latenciesMs, std::size_t failures, double seconds)
{
    // Takes the vector by value and sorts it, since the percentiles and the max need ascending
    // order.
    std::sort(latenciesMs.begin(), latenciesMs.end());
    LoadStats stats;
    stats.requests = latenciesMs.size();
    stats.failures = failures;
    stats.seconds = seconds;
    // Only successes count toward throughput. A zero duration gives 0 instead of a division by
    // zero.
    stats.throughput = seconds > 0 ? static_cast<double>(latenciesMs.size()) / seconds : 0;
    stats.p50Ms = nearestRankPercentile(latenciesMs, 50);
    stats.p90Ms = nearestRankPercentile(latenciesMs, 90);
    stats.p99Ms = nearestRankPercentile(latenciesMs, 99);
    stats.maxMs = latenciesMs.empty() ? 0 : latenciesMs.back();
    return stats;
}

std::string formatLoadStats(const LoadStats& stats)
{
    char text[256];
    // snprintf truncates rather than overflowing if the numbers make the line longer than 255
    // characters.
    std::snprintf(text, sizeof text,
                  "completed %zu, failed %zu in %.3f s: %.1f requests/s; latency ms p50 %.2f p90 %.2f p99 %.2f max %.2f",
                  stats.requests, stats.failures, stats.seconds, stats.throughput, stats.p50Ms, stats.p90Ms, stats.p99Ms,
                  stats.maxMs);
    return text;
}

} // namespace tavo::terminal

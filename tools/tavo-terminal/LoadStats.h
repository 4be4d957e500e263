#pragma once
// Figures of a load run: throughput and latency percentiles (nearest rank, so every figure is a
// latency that was actually measured).
#include <cstddef>
#include <string>
#include <vector>

namespace tavo::terminal {

struct LoadStats {
    std::size_t requests = 0;
    std::size_t failures = 0;
    double seconds = 0;
    double throughput = 0; // completed requests per second
    double p50Ms = 0;
    double p90Ms = 0;
    double p99Ms = 0;
    double maxMs = 0;
};

// The value at or above `percent` of the sorted values; 0 for none.
double nearestRankPercentile(const std::vector<double>& sortedValues, double percent);

// latenciesMs: one per completed request, any order.
LoadStats summarise(std::vector<double> latenciesMs, std::size_t failures, double seconds);

std::string formatLoadStats(const LoadStats& stats);

} // namespace tavo::terminal

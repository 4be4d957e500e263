#pragma once
// Which comparisons the FVC protocol makes within one set of impressions.
// Samples are identified by finger and impression number; a pair (candidate, probe) names the
// enrolled sample first and the compared one second, with the candidate always the earlier sample.
#include <span>
#include <vector>

namespace fp::eval {

struct SampleId {
    int finger = 0;
    int impression = 0;
    auto operator<=>(const SampleId&) const = default;
};

struct ComparisonPair {
    std::size_t candidate = 0; // indices into the sample list
    std::size_t probe = 0;
    bool operator==(const ComparisonPair&) const = default;
};

// Every impression of a finger against every later impression of the same finger.
std::vector<ComparisonPair> genuinePairs(std::span<const SampleId> samples);
// The first impression of each finger against the first impression of every later finger.
std::vector<ComparisonPair> fvcImpostorPairs(std::span<const SampleId> samples);
// Every impression against every impression of every other finger, each pair once.
std::vector<ComparisonPair> allImpostorPairs(std::span<const SampleId> samples);

} // namespace fp::eval

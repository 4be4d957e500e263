#include "fp-eval/Protocol.h"

#include <map>

namespace fp::eval {

// "Earlier" is by finger and impression number, not by list position, so an unsorted listing
// gives the same comparisons as a sorted one.
std::vector<ComparisonPair> genuinePairs(std::span<const SampleId> samples) {
    std::vector<ComparisonPair> pairs;
    for (std::size_t a = 0; a < samples.size(); ++a)
        for (std::size_t b = 0; b < samples.size(); ++b)
            if (samples[a].finger == samples[b].finger && samples[a].impression < samples[b].impression)
                pairs.push_back({a, b});
    return pairs;
}

std::vector<ComparisonPair> fvcImpostorPairs(std::span<const SampleId> samples) {
    // The lowest impression number present counts as a finger's first impression.
    std::map<int, std::size_t> first;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        auto [it, inserted] = first.try_emplace(samples[i].finger, i);
        if (!inserted && samples[i].impression < samples[it->second].impression)
            it->second = i;
    }
    std::vector<ComparisonPair> pairs;
    for (auto a = first.begin(); a != first.end(); ++a)
        for (auto b = std::next(a); b != first.end(); ++b)
            pairs.push_back({a->second, b->second});
    return pairs;
}

std::vector<ComparisonPair> allImpostorPairs(std::span<const SampleId> samples) {
    std::vector<ComparisonPair> pairs;
    for (std::size_t a = 0; a < samples.size(); ++a)
        for (std::size_t b = 0; b < samples.size(); ++b)
            if (samples[a] < samples[b] && samples[a].finger != samples[b].finger)
                pairs.push_back({a, b});
    return pairs;
}

} // namespace fp::eval

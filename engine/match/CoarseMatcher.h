#pragma once
// The gallery's second stage: an estimate of the full matcher's similarity from the sampled cylinder
// bits kept per minutia. It pairs minutiae the same way as the full matcher (local similarity, one
// pair per minutia, strongest first, relaxation by mutual geometry) but on a few bits and a capped
// number of pairs, so that thousands of templates can be compared per search. Its only use is to
// decide which templates deserve a full comparison.
#include "match/CompactTemplate.h"
#include "match/MinutiaCode.h"

#include <cstdint>
#include <span>
#include <vector>

namespace fp {

// The usable minutiae (non-empty codes) of one template, column by column so that the pair loop
// streams through codes alone.
struct CoarseTemplate {
    std::vector<float> x, y; // 500 dpi pixels, y up
    std::vector<float> angle; // radians [0, 2pi)
    std::vector<float> root;  // square root of the code's set bits
    std::vector<std::uint64_t> low, high; // the code's two words

    std::size_t size() const { return x.size(); }
    void assign(std::span<const CompactMinutia> minutiae, std::span<const MinutiaCode> codes);
};

// Similarity estimate in [0, 1]; thread-safe, no allocation once a thread has warmed up.
double coarseSimilarity(const CoarseTemplate& probe, const CoarseTemplate& candidate);

} // namespace fp

#pragma once
// A few sampled bits of each minutia's cylinder, kept by the 1:N gallery so that a cheap second
// stage can compare local structure without rebuilding cylinders (bit sampling of cylinders after
// Cappelli, Ferrara & Maltoni's indexing of Minutia Cylinder-Code, 2011).
#include "match/CompactTemplate.h"
#include "match/MatchTemplate.h"

#include <cstdint>
#include <span>
#include <vector>

namespace fp {

struct MinutiaCode {
    static constexpr int kWords = 2;
    std::uint64_t bits[kWords] = {};
    bool empty() const { return (bits[0] | bits[1]) == 0; }
};

// One code per compact minutia, in the same order; a minutia without a usable cylinder (too few
// neighbours or too much of it outside the print) gets an empty code and takes no part. Computed
// straight from the minutiae, only for the cells the codes sample (what adding to a gallery pays).
std::vector<MinutiaCode> minutiaCodes(std::span<const CompactMinutia> minutiae);
// Codes for at most `limit` usable minutiae, the first in centralFirst() order; the others get
// empty codes and cost nothing to compute.
std::vector<MinutiaCode> minutiaCodes(std::span<const CompactMinutia> minutiae, std::size_t limit);
// Minutia indices nearest the mean position first (ties by index): the part of a print that most
// templates of the finger share.
std::vector<std::uint32_t> centralFirst(std::span<const CompactMinutia> minutiae);
// The same codes read from the cylinders of the template already prepared from exactly these
// minutiae (what a search has at hand anyway).
std::vector<MinutiaCode> minutiaCodes(std::span<const CompactMinutia> minutiae, const MatchTemplate& prepared);

namespace detail {
// The cylinder cells (layer * 256 + row * 16 + column) pooled into each code bit, bit by bit.
const std::vector<std::vector<std::uint16_t>>& codeSources();
} // namespace detail

} // namespace fp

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
// neighbours or too much of it outside the print) gets an empty code and takes no part.
std::vector<MinutiaCode> minutiaCodes(std::span<const CompactMinutia> minutiae);
// The same from the template already prepared from exactly these minutiae.
std::vector<MinutiaCode> minutiaCodes(std::span<const CompactMinutia> minutiae, const MatchTemplate& prepared);

} // namespace fp

#pragma once
// Turns many local similarities into one global similarity: the best-looking minutia pairs are made
// to support or undermine each other by how well their mutual geometry agrees (relaxation), and the
// pairs that keep their strength decide.
#include "match/MatchTemplate.h"

#include <cstdint>
#include <vector>

namespace fp {

struct CandidatePair {
    float similarity;
    std::uint16_t a;
    std::uint16_t b;
};

// pairs: every minutia pair with a positive local similarity (reordered in place).
double consolidate(const MatchTemplate& a, const MatchTemplate& b, std::vector<CandidatePair>& pairs);

} // namespace fp

#pragma once
// Turns many local similarities into one global similarity: the best-looking minutia pairs are made
// to support or undermine each other by how well their mutual geometry agrees (relaxation), and the
// pairs that keep their strength decide.
#include "match/MatchTemplate.h"
#include "match/MatedMinutiae.h"

#include <cstdint>
#include <vector>

namespace fp {

struct CandidatePair {
    float similarity;
    std::uint16_t a;
    std::uint16_t b;
};

// What a comparison found.
struct MatchEvidence {
    double local = 0; // the relaxed local similarity of the deciding pairs, in [0, 1]
    int pairs = 0;    // one-to-one pairs that took part in the relaxation
    int mated = 0;    // minutiae paired in agreement with the deciding pairs' alignment
    int commonA = 0;  // minutiae of a inside b's area once aligned, and the reverse (unmated ones by their quality)
    int commonB = 0;
    float densityA = 0; // minutiae per square pixel of each print
    float densityB = 0;
    int sameType = 0;   // mates whose type both report: alike, and not
    int otherType = 0;
    MateFit fit;        // how closely the mates lie to where the alignment put them
    RigidAlignment alignment; // what carried a onto b when the minutiae were mated
};

// pairs: every minutia pair with a positive local similarity (reordered in place).
MatchEvidence consolidate(const MatchTemplate& a, const MatchTemplate& b, std::vector<CandidatePair>& pairs);

} // namespace fp

#pragma once
// Similarity of two minutiae's cylinders: 1 - |a xor b| / (|a| + |b|) over the cells both can see,
// with Euclidean norms of bit vectors; 0 when they share too little area. Directions are not
// compared: a cylinder is drawn in its minutia's own frame, so any rotation between impressions is
// allowed.
#include "match/Consolidation.h"
#include "match/MatchTemplate.h"

#include <vector>

namespace fp {

float cylinderSimilarity(const MatchTemplate& a, std::size_t i, const MatchTemplate& b, std::size_t j);

// Every minutia pair of a and b with a positive similarity, appended to pairs. Uses the fastest bit
// counting the processor has (chosen once, at start-up); every variant gives the same pairs.
void collectPairs(const MatchTemplate& a, const MatchTemplate& b, std::vector<CandidatePair>& pairs);

namespace detail {

// The bit-counting variants behind collectPairs, so tests and benchmarks can pit them against each
// other. Not a setting: the automatic choice is always the fastest.
enum class BitCounting { Popcnt, Avx2, Avx512 };

bool bitCountingAvailable(BitCounting variant);
BitCounting bitCountingInUse();
// Switches collectPairs to variant for every thread; false (and no change) when the processor
// lacks it. Comparisons running meanwhile finish with either variant.
bool useBitCounting(BitCounting variant);
const char* bitCountingName(BitCounting variant);

} // namespace detail

} // namespace fp

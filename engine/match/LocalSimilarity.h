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

// Every minutia pair of a and b with a positive similarity, appended to pairs. Uses the processor's
// vector bit counting when it has it.
void collectPairs(const MatchTemplate& a, const MatchTemplate& b, std::vector<CandidatePair>& pairs);

} // namespace fp

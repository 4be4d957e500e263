#pragma once
// Similarity of two minutiae's cylinders: 1 - |a xor b| / (|a| + |b|) over the cells both can see,
// with Euclidean norms of bit vectors; 0 when they share too little area or point too far apart.
#include "match/MatchTemplate.h"

namespace fp {

float cylinderSimilarity(const MatchTemplate& a, std::size_t i, const MatchTemplate& b, std::size_t j);

} // namespace fp

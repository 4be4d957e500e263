#pragma once
// The calibration from raw similarity to score, fitted on impostor comparisons (see README.md).
namespace fp {
int scoreFromSimilarity(double similarity);
}

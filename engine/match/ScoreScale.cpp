#include "match/ScoreScale.h"

#include <algorithm>
#include <cmath>

namespace fp {

// Provisional linear map until the impostor fit is in.
int scoreFromSimilarity(double similarity) {
    if (!(similarity > 0)) return 0;
    return static_cast<int>(std::lround(std::clamp(similarity, 0.0, 1.0) * 200.0));
}

} // namespace fp

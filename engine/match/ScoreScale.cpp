#include "match/ScoreScale.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace fp {
namespace {

// Impostor similarity reaching each score, i.e. the (1 - 10^(-score/10)) quantile of impostor
// comparisons (match_calibrate 12). Up to 35 from the 49,920 real different-finger pairs of the four
// FVC2002 B ISO template sets (across sets too); 40 to 50 from those plus each real impression
// against mirrored, jittered copies of the others (1,248,000 in all), shifted by the 0.00230 that
// the real pairs needed more at 35, so that the scale follows the stricter of the two.
constexpr std::array<std::pair<double, double>, 11> kKnots = {{
    {0.0, 0.0},
    {0.028045, 5},
    {0.030887, 10},
    {0.033863, 15},
    {0.037425, 20},
    {0.041677, 25},
    {0.046869, 30},
    {0.052746, 35},
    {0.058904, 40},
    {0.065475, 45},
    {0.073661, 50},
}};

// Beyond the measurable rates the tail follows score = a * (similarity - s0)^p, fitted to the knots
// above (largest residual 0.8 score points); it is continued from the last knot.
constexpr double kTailA = 337.5;
constexpr double kTailS0 = 0.0270;
constexpr double kTailP = 0.62;
constexpr double kMaxScore = 200;

double tail(double s) { return kTailA * std::pow(s - kTailS0, kTailP); }

} // namespace

int scoreFromSimilarity(double similarity) {
    if (!(similarity > 0)) return 0;
    const auto& last = kKnots.back();
    double score;
    if (similarity >= last.first) {
        score = last.second + tail(similarity) - tail(last.first);
    } else {
        const auto it = std::upper_bound(kKnots.begin(), kKnots.end(), similarity,
                                         [](double s, const std::pair<double, double>& k) { return s < k.first; });
        const auto& hi = *it;
        const auto& lo = *(it - 1);
        score = lo.second + (similarity - lo.first) / (hi.first - lo.first) * (hi.second - lo.second);
    }
    // Rounded down, so that "score >= t" holds exactly when the similarity reaches the knot of t.
    return static_cast<int>(std::floor(std::clamp(score, 0.0, kMaxScore)));
}

} // namespace fp

#include "match/ScoreScale.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace fp {
namespace {

// Impostor similarity reaching each score, i.e. the (1 - 10^(-score/10)) quantile of 1,248,000
// impostor comparisons (match_calibrate 12: FVC2002 B ISO templates, all different-finger pairs
// across the four sets, and each real impression against mirrored, jittered copies of the others).
constexpr std::array<std::pair<double, double>, 11> kKnots = {{
    {0.0, 0.0},
    {0.015052, 5},
    {0.017067, 10},
    {0.019229, 15},
    {0.021761, 20},
    {0.024769, 25},
    {0.028322, 30},
    {0.032385, 35},
    {0.036951, 40},
    {0.041568, 45},
    {0.046063, 50},
}};

// Beyond the measurable rates the tail follows score = a * (similarity - s0)^p, fitted to the knots
// above (largest residual 0.7 score points); it is continued from the last knot.
constexpr double kTailA = 452.9;
constexpr double kTailS0 = 0.0142;
constexpr double kTailP = 0.64;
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
    return static_cast<int>(std::lround(std::clamp(score, 0.0, kMaxScore)));
}

} // namespace fp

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
    {0.015168, 5},
    {0.017384, 10},
    {0.019698, 15},
    {0.022362, 20},
    {0.025536, 25},
    {0.029093, 30},
    {0.033138, 35},
    {0.037492, 40},
    {0.042097, 45},
    {0.047463, 50},
}};

// Beyond the measurable rates the tail follows score = a * (similarity - s0)^p, fitted to the knots
// above (largest residual 0.7 score points); it is continued from the last knot.
constexpr double kTailA = 460.3;
constexpr double kTailS0 = 0.0143;
constexpr double kTailP = 0.65;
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

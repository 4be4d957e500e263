#include "match/ScoreScale.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace fp {
namespace {

// Impostor similarity reaching each score, i.e. the (1 - 10^(-score/10)) quantile of impostor
// comparisons. Up to 40 the stricter of two measurements: the 49,920 real different-finger pairs of the
// four FVC2002 B ISO template sets (match_calibrate 12), and the 106,880 different-finger pairs of our own
// extractor's minutiae on six real sets (fp-pairs: FVC2002 DB1-3_B and FVC2000 DB1-3_B, within and across
// sets), which is the stricter at every score. 45 and 50 lie where those pairs hold only a few impostors:
// each step of 5 there needs at least as much more similarity as the step from 35 to 40 did (0.0074), and
// as much as keeps the six sets' most similar impostors within the aim (their fourth and second highest,
// 0.0982 and 0.1137, below 45 and 50; the highest, 0.1181, two impressions of one finger against one of
// another): 0.01047. The measured tail of the ISO sets with mirrored copies, 1,248,000 comparisons, bends
// less.
constexpr std::array<std::pair<double, double>, 11> kKnots = {{
    {0.0, 0.0},
    {0.038303, 5},
    {0.045744, 10},
    {0.052741, 15},
    {0.060029, 20},
    {0.068061, 25},
    {0.076154, 30},
    {0.085362, 35},
    {0.092780, 40},
    {0.103250, 45},
    {0.113720, 50},
}};

// Beyond the measurable rates the tail follows score = a * (similarity - s0)^p, fitted to the knots from
// 25 up (largest residual 0.44 score points); it is continued from the last knot.
constexpr double kTailA = 292.9;
constexpr double kTailS0 = 0.0446;
constexpr double kTailP = 0.66;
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

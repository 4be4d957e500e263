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
// sets), which is the stricter at every score since the unmated common minutiae count by their quality
// (the ISO sets report none, so theirs count whole). 45 and 50 lie where those pairs hold only a few
// impostors: each step of 5 there needs at least as much more similarity as the step from 35 to 40 did
// (0.0093), and as much as keeps the six sets' most similar impostors within the aim (their fourth and
// second highest, 0.1064 and 0.1146, two impressions of one finger against one of another, below 45 and
// 50): 0.0113. The measured tail of the ISO sets with mirrored copies, 1,248,000 comparisons, bends
// less: its steps are 0.0078 and 0.0071.
constexpr std::array<std::pair<double, double>, 11> kKnots = {{
    {0.0, 0.0},
    {0.039354, 5},
    {0.046807, 10},
    {0.053793, 15},
    {0.061026, 20},
    {0.069198, 25},
    {0.076922, 30},
    {0.085884, 35},
    {0.095226, 40},
    {0.106526, 45},
    {0.117826, 50},
}};

// Beyond the measurable rates the tail follows score = a * (similarity - s0)^p, fitted to the knots from
// 25 up (largest residual 0.12 score points); it is continued from the last knot.
constexpr double kTailA = 226.5;
constexpr double kTailS0 = 0.0490;
constexpr double kTailP = 0.565;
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

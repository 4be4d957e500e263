#include "match/ScoreScale.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace fp {
namespace {

// Impostor similarity reaching each score, i.e. the (1 - 10^(-score/10)) quantile of impostor
// comparisons. Up to 40 the stricter of two measurements: the 49,920 real different-finger pairs of the
// four FVC2002 B ISO template sets (match_calibrate 12), and the 106,880 different-finger pairs of our
// own extractor's minutiae on six real sets (fp-eval --cross: FVC2002 DB1-3_B and FVC2000 DB1-3_B, within
// and across sets), which is the stricter from 30 up. 45 and 50 from the ISO sets' pairs plus each real
// impression against mirrored, jittered copies of the others (1,248,000 in all), shifted by the 0.0062
// that our extractor's real pairs needed more at 40; the knot of 50 keeps the step from 45 at least as
// large as the step before (the measured one is a little smaller), as the tail does.
constexpr std::array<std::pair<double, double>, 11> kKnots = {{
    {0.0, 0.0},
    {0.028258, 5},
    {0.031305, 10},
    {0.034544, 15},
    {0.038506, 20},
    {0.043665, 25},
    {0.049793, 30},
    {0.055608, 35},
    {0.065902, 40},
    {0.073120, 45},
    {0.080320, 50},
}};

// Beyond the measurable rates the tail follows score = a * (similarity - s0)^p, fitted to the knots
// above (largest residual 0.8 score points; s0 moved with the knot of 50 when the matcher learnt to
// allow for stretched skin); it is continued from the last knot.
constexpr double kTailA = 337.5;
constexpr double kTailS0 = 0.03366;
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

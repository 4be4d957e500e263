/*
 * Builds two lookup tables once, on first use, from which cylinder cells are summed. The first
 * holds, for each of 1,024 relative-direction steps, the share of a Gaussian of width kSigmaD that
 * falls into each angular layer. The second holds a normalised Gaussian of width kSigmaS, indexed
 * by squared distance in quarter-pixel-squared steps. wrappedDiff centres each layer's angle.
 * Function-local statics make each table's construction happen once, even under concurrent first
 * calls.
 */
#include "match/CylinderTables.h"

#include <cmath>

namespace fp::mcc {

namespace {

const std::vector<LayerWeights>& directionTable() {
    static const auto table = [] {
        std::vector<LayerWeights> t(kDirectionSteps, LayerWeights{});
        const double scale = 1.0 / (kSigmaD * std::numbers::sqrt2);
        for (int i = 0; i < kDirectionSteps; ++i) {
            const double relative = i * kTwoPi / kDirectionSteps;
            for (int k = 0; k < kAngularCells; ++k) {
                const double centre = -std::numbers::pi + (k + 0.5) * kAngularStep;
                const double a = wrappedDiff(centre, relative);
                // The layer's share is the Gaussian's mass over the layer's width around the
                // offset a, taken as a difference of two erf values; layers beyond kAngularCells
                // keep their zero padding.
                t[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)] = static_cast<float>(
                    0.5 * (std::erf((a + kAngularStep / 2) * scale) - std::erf((a - kAngularStep / 2) * scale)));
            }
        }
        return t;
    }();
    return table;
}

} // namespace

double wrappedDiff(double a, double b) {
    // fmod keeps the sign of a - b, so d lies in (-2pi, 2pi); the two corrections then bring it
    // into [-pi, pi).
    double d = std::fmod(a - b, kTwoPi);
    if (d < -std::numbers::pi) d += kTwoPi;
    if (d >= std::numbers::pi) d -= kTwoPi;
    return d;
}

const LayerWeights& directionWeightsFor(double relativeAngle) {
    double turns = relativeAngle / kTwoPi;
    turns -= std::floor(turns);
    // lround can reach kDirectionSteps when turns is just below 1, so the modulo folds it back:
    // -0.001 rad gives turns 0.99984, then 1023.84, rounded to 1024, which becomes index 0.
    return directionTable()[static_cast<std::size_t>(std::lround(turns * kDirectionSteps)) % kDirectionSteps];
}

const std::vector<float>& spatialTable() {
    static const auto table = [] {
        // Two entries beyond kReach2 times the step count, so an index rounded up from the reach
        // still lands in the table.
        std::vector<float> t(static_cast<std::size_t>(kReach2 * kSpatialStepsPerPixel2) + 2);
        const double norm = 1.0 / (kSigmaS * std::sqrt(kTwoPi));
        for (std::size_t i = 0; i < t.size(); ++i)
            t[i] = static_cast<float>(norm * std::exp(-(static_cast<double>(i) / kSpatialStepsPerPixel2) / (2 * kSigmaS * kSigmaS)));
        return t;
    }();
    return table;
}

} // namespace fp::mcc

// Fits the map from raw similarity to calibrated score on impostor comparisons and prints it as
// the knot table of engine/match/ScoreScale.cpp, with the measured false-match rate per threshold.
//   match_calibrate [mirrored-copies]
// Impostors: every pair of different real fingers (all four FVC sets, across sets too), plus every
// real impression against mirrored, jittered copies of the others (a mirrored print has a real
// print's make-up but is a different finger), which takes the measurable rates to about 1e-6.
#include "IsoSets.h"

#include "match/Matcher.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>

using namespace fp;

int main(int argc, char** argv) {
    const int copies = argc > 1 ? std::atoi(argv[1]) : 4;
    const auto all = benchdata::loadIsoSets(TAVO_FINGERPRINTS_DIR);
    if (all.empty()) {
        std::puts("no ISO sets found");
        return 1;
    }
    std::vector<MatchTemplate> real, mirrored;
    std::vector<int> realFinger, mirroredFinger;
    std::mt19937 rng(11);
    for (const auto& imp : all) {
        real.push_back(prepareTemplate(imp.features));
        realFinger.push_back(imp.set * 1000 + imp.finger);
        for (int c = 0; c < copies; ++c) {
            mirrored.push_back(prepareTemplate(benchdata::jittered(imp.features, rng)));
            mirroredFinger.push_back(imp.set * 1000 + imp.finger);
        }
    }
    std::vector<std::vector<double>> parts(2), realParts(2);
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < 2; ++t)
        threads.emplace_back([&, t] {
            auto& out = parts[t];
            for (std::size_t i = t; i < real.size(); i += 2) {
                for (std::size_t j = i + 1; j < real.size(); ++j)
                    if (realFinger[i] != realFinger[j]) {
                        out.push_back(matchSimilarity(real[i], real[j]));
                        realParts[t].push_back(out.back());
                    }
                for (std::size_t j = 0; j < mirrored.size(); ++j)
                    if (mirroredFinger[j] != realFinger[i]) out.push_back(matchSimilarity(real[i], mirrored[j]));
            }
        });
    for (auto& t : threads) t.join();
    std::vector<double> impostor = parts[0];
    impostor.insert(impostor.end(), parts[1].begin(), parts[1].end());
    std::sort(impostor.begin(), impostor.end());
    const double n = static_cast<double>(impostor.size());
    std::printf("// %zu impostor comparisons\n", impostor.size());
    // Similarity reaching a given false-match rate: the (1 - fmr) quantile.
    auto quantile = [&](double fmr) {
        const auto k = static_cast<std::size_t>(std::ceil(n * (1 - fmr)));
        return impostor[std::min(k, impostor.size() - 1)];
    };
    std::printf("// score  similarity  (at least 10 impostors above each)\n");
    for (int score = 5; score <= 100; score += 5) {
        const double fmr = std::pow(10.0, -score / 10.0);
        if (fmr * n < 10) break;
        std::printf("    {%.6f, %d},\n", quantile(fmr), score);
    }
    std::printf("// max impostor %.6f\n", impostor.back());

    // The rates the finished scale gives, on all impostors and on real pairs alone.
    std::vector<double> realOnly = realParts[0];
    realOnly.insert(realOnly.end(), realParts[1].begin(), realParts[1].end());
    std::sort(realOnly.begin(), realOnly.end());
    std::printf("// real pairs only: score  similarity\n");
    for (int score = 5; score <= 100; score += 5) {
        const double fmr = std::pow(10.0, -score / 10.0);
        const double m = static_cast<double>(realOnly.size());
        if (fmr * m < 10) break;
        const auto k = static_cast<std::size_t>(std::ceil(m * (1 - fmr)));
        std::printf("//   {%.6f, %d},\n", realOnly[std::min(k, realOnly.size() - 1)], score);
    }
    std::printf("// threshold | FMR (all %zu) | FMR (real pairs only, %zu) | nominal\n", impostor.size(), realOnly.size());
    for (const int t : {5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60, 70, 80, 100}) {
        auto rate = [t](const std::vector<double>& v) {
            std::size_t above = 0;
            for (const double s : v) above += scoreFromSimilarity(s) >= t;
            return static_cast<double>(above) / static_cast<double>(v.size());
        };
        std::printf("// %3d | %.2e | %.2e | %.0e\n", t, rate(impostor), rate(realOnly), std::pow(10.0, -t / 10.0));
    }
}

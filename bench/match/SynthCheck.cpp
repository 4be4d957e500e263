// The score scale and the 1:1 matcher on synthetic fingers' minutiae (fp_synth, no images): an
// independent check of the false-match rates fitted on real prints, and genuine scores under the
// synthetic placement and skin distortion.
//   match_synth_check [fingers]
#include "match/Matcher.h"
#include "synth/SyntheticMinutiae.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

using namespace fp;

int main(int argc, char** argv) {
    // With no argument, 500 fingers are used. Finger f is made from the number 1000 + f, and each
    // finger gives impressions 1 and 2.
    const int fingers = argc > 1 ? std::atoi(argv[1]) : 500;
    std::vector<MatchTemplate> first, second;
    for (int f = 0; f < fingers; ++f) {
        const synth::Finger finger = synth::makeFinger(static_cast<std::uint32_t>(1000 + f));
        first.push_back(prepareTemplate(synth::impressionMinutiae(finger, 1)));
        second.push_back(prepareTemplate(synth::impressionMinutiae(finger, 2)));
    }
    std::vector<int> genuine;
    // One genuine score per finger: impression 1 against impression 2.
    for (int f = 0; f < fingers; ++f) genuine.push_back(matchScore(first[f], second[f]));
    std::vector<std::vector<int>> parts(2);
    std::vector<std::thread> threads;
    // Impostors are every ordered pair i ≠ j, first impression i against second impression j: 500
    // fingers give 249,500 pairs. Rows i are split between the two threads by parity. Each thread
    // appends only to its own parts entry and only reads the templates.
    for (int t = 0; t < 2; ++t)
        threads.emplace_back([&, t] {
            for (int i = t; i < fingers; i += 2)
                for (int j = 0; j < fingers; ++j)
                    if (i != j) parts[static_cast<std::size_t>(t)].push_back(matchScore(first[i], second[j]));
        });
    for (auto& t : threads) t.join();
    std::vector<int> impostor = parts[0];
    impostor.insert(impostor.end(), parts[1].begin(), parts[1].end());
    std::printf("synthetic fingers %d: %zu impostor pairs\n", fingers, impostor.size());
    std::printf("threshold | FMR | nominal | FNMR\n");
    // FMR counts impostors at or above t, and FNMR counts genuine scores below t. The nominal
    // column is 10^(-t/10), so 30 is printed beside 1e-03.
    for (const int t : {10, 20, 30, 40, 50, 60}) {
        const auto above = std::count_if(impostor.begin(), impostor.end(), [t](int s) { return s >= t; });
        const auto below = std::count_if(genuine.begin(), genuine.end(), [t](int s) { return s < t; });
        std::printf("%3d | %.2e | %.0e | %.1f%%\n", t, double(above) / double(impostor.size()), std::pow(10.0, -t / 10.0),
                    100.0 * double(below) / double(genuine.size()));
    }
}

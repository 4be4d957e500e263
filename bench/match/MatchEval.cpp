// Accuracy of the matcher on ISO minutiae sets under the FVC protocol, and the raw similarity
// distributions used to calibrate the score scale.
//   match_eval [--dump FILE] DIR...     (each DIR holds <finger>_<impression>.iso)
#include "iso/Iso19794.h"
#include "match/Matcher.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

// One prepared template per ISO file: set is the index of its directory in argument order, and
// finger and impression come from the file name.
struct Sample {
    int set;
    int finger;
    int impression;
    fp::MatchTemplate t;
};

// All four are fractions from 0 to 1. The last three are the lowest FNMR found among thresholds
// whose FMR is at most 1%, at most 0.1% and exactly 0.
struct Rates {
    double eer, fmr100, fmr1000, zero;
};

// The score lists are taken by value so they can be sorted here. Every distinct score is tried as
// a threshold, and a pair matches when its score is at least the threshold. For example, gen {0.5,
// 0.8} and imp {0.1, 0.5} give these (FMR, FNMR) pairs: t=0.1 gives (1, 0), t=0.5 gives (0.5, 0),
// t=0.8 gives (0, 0.5), and 1e9 gives (0, 1). The EER is 0.25, taken at 0.5, because the tie at
// 0.8 is not smaller. ZeroFMR is 0.5.
Rates rates(std::vector<double> gen, std::vector<double> imp) {
    std::sort(gen.begin(), gen.end());
    std::sort(imp.begin(), imp.end());
    std::vector<double> ts(gen.begin(), gen.end());
    ts.insert(ts.end(), imp.begin(), imp.end());
    ts.push_back(1e9);
    std::sort(ts.begin(), ts.end());
    ts.erase(std::unique(ts.begin(), ts.end()), ts.end());
    auto fmr = [&](double t) {
        // The share of impostor scores at or above t, found by binary search on the sorted list.
        return double(imp.end() - std::lower_bound(imp.begin(), imp.end(), t)) / double(imp.size());
    };
    auto fnmr = [&](double t) {
        return double(std::lower_bound(gen.begin(), gen.end(), t) - gen.begin()) / double(gen.size());
    };
    // Each rate starts at its worst value, 1. A bestGap of 2 exceeds any possible |a - b|, so the
    // first threshold sets the EER.
    Rates r{1, 1, 1, 1};
    double bestGap = 2;
    for (double t : ts) {
        const double a = fmr(t), b = fnmr(t);
        // When several thresholds share the smallest gap, the first (lowest) one gives the EER.
        // The EER is the mean of the two rates at that threshold.
        if (std::abs(a - b) < bestGap) {
            bestGap = std::abs(a - b);
            r.eer = (a + b) / 2;
        }
        if (a <= 0.01) r.fmr100 = std::min(r.fmr100, b);
        if (a <= 0.001) r.fmr1000 = std::min(r.fmr1000, b);
        if (a == 0) r.zero = std::min(r.zero, b);
    }
    return r;
}

} // namespace

int main(int argc, char** argv) {
    std::string dump;
    std::vector<std::string> dirs;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // A trailing "--dump" with no file after it is taken as a directory.
        if (a == "--dump" && i + 1 < argc) dump = argv[++i];
        else dirs.push_back(a);
    }
    std::vector<Sample> samples;
    double prepUs = 0;
    // Files without the .iso extension are skipped. Files that fail to import are reported on
    // stderr and skipped.
    for (std::size_t s = 0; s < dirs.size(); ++s)
        for (const auto& e : std::filesystem::directory_iterator(dirs[s])) {
            if (e.path().extension() != ".iso") continue;
            std::ifstream in(e.path(), std::ios::binary);
            std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
            auto f = fp::importIso19794(bytes);
            if (!f) {
                std::fprintf(stderr, "%s: %s\n", e.path().c_str(), f.error().message.c_str());
                continue;
            }
            int finger = 0, imp = 0;
            // The stem "3_2" gives finger 3, impression 2. A stem that does not parse leaves 0 in
            // the fields it could not fill.
            std::sscanf(e.path().stem().c_str(), "%d_%d", &finger, &imp);
            // Only prepareTemplate is timed here, not the reading or import of the file.
            const auto t0 = std::chrono::steady_clock::now();
            auto t = fp::prepareTemplate(*f);
            prepUs += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
            samples.push_back({int(s), finger, imp, std::move(t)});
        }
    // The sort makes the pair loops and the dump follow set, finger and impression order, whatever
    // order the directory listing gave.
    std::sort(samples.begin(), samples.end(), [](const Sample& a, const Sample& b) {
        return std::tie(a.set, a.finger, a.impression) < std::tie(b.set, b.finger, b.impression);
    });
    std::FILE* out = dump.empty() ? nullptr : std::fopen(dump.c_str(), "w");
    std::vector<double> times;
    double eerSum = 0, f100Sum = 0, f1000Sum = 0;
    for (std::size_t s = 0; s < dirs.size(); ++s) {
        std::vector<double> gen, imp, fvcImp;
        for (const auto& a : samples)
            for (const auto& b : samples) {
                // Only distinct samples of set s are paired. Genuine pairs are taken once each,
                // with the lower impression first. Impostor pairs are taken in both orders.
                if (int(s) != a.set || b.set != a.set || &a == &b) continue;
                const bool same = a.finger == b.finger;
                if (same && b.impression <= a.impression) continue;
                const auto t0 = std::chrono::steady_clock::now();
                const double v = fp::matchSimilarity(a.t, b.t);
                times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
                if (same) gen.push_back(v);
                else {
                    imp.push_back(v);
                    // These are the FVC impostors: the first impression of each finger against the
                    // first impression of every higher-numbered finger, one order only. With 10
                    // fingers this gives 45 pairs.
                    if (a.impression == 1 && b.impression == 1 && b.finger > a.finger) fvcImp.push_back(v);
                }
                if (out) std::fprintf(out, "%c %d %.6f\n", same ? 'g' : 'i', int(s), v);
            }
        // Both calls use the same genuine scores. Only the EER of the FVC impostor set is printed.
        const Rates r = rates(gen, imp), rf = rates(gen, fvcImp);
        eerSum += r.eer;
        f100Sum += r.fmr100;
        f1000Sum += r.fmr1000;
        std::printf("%s: all-pairs EER %.2f%% FMR100 %.2f%% FMR1000 %.2f%% ZeroFMR %.2f%% | FVC EER %.2f%%\n",
                    dirs[s].c_str(), 100 * r.eer, 100 * r.fmr100, 100 * r.fmr1000, 100 * r.zero, 100 * rf.eer);
    }
    // Cross-set impostors: more pairs for the tail of the impostor distribution.
    if (out) {
        // The cross-set pairs go only to the dump. They are neither timed nor counted in the
        // rates. Each pair is written once, under the lower set number.
        for (const auto& a : samples)
            for (const auto& b : samples)
                if (a.set < b.set) std::fprintf(out, "x %d %.6f\n", a.set, fp::matchSimilarity(a.t, b.t));
        std::fclose(out);
    }
    std::sort(times.begin(), times.end());
    // The averages weight every directory equally, whatever its pair count.
    const double n = double(dirs.size());
    std::printf("average: EER %.2f%% FMR100 %.2f%% FMR1000 %.2f%%; match median %.1f us, prepare mean %.1f us\n",
                100 * eerSum / n, 100 * f100Sum / n, 100 * f1000Sum / n, times[times.size() / 2],
                prepUs / double(samples.size()));
}

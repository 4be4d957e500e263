// How often the gallery's two-stage search names the same best user as comparing the probe with
// every template in full, and what it costs.
//   gallery_eval [distractors] [shortlist]
// Gallery: impressions 1-4 of every FVC finger plus jittered distractors; probes: impressions 5-8.
#include "IsoSets.h"

#include "match/Gallery.h"
#include "match/Matcher.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

using namespace fp;

int main(int argc, char** argv) {
    const std::size_t distractors = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 2000;
    const std::size_t shortlist = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 32;
    const auto all = benchdata::loadIsoSets(TAVO_FINGERPRINTS_DIR);
    if (all.empty()) {
        std::puts("no ISO sets found");
        return 0;
    }
    Gallery::Options options;
    options.shortlist = shortlist;
    Gallery gallery(options);
    std::vector<std::pair<int, MatchTemplate>> exhaustive;
    std::vector<const benchdata::Impression*> probes;
    std::vector<const Features*> enrolled;
    for (const auto& imp : all) {
        const int user = (imp.set + 1) * 1000 + imp.finger;
        if (imp.impression <= 4) {
            (void)gallery.add(user, imp.features);
            exhaustive.emplace_back(user, prepareTemplate(imp.features));
            enrolled.push_back(&imp.features);
        } else {
            probes.push_back(&imp);
        }
    }
    std::mt19937 rng(7);
    for (std::size_t i = 0; i < distractors; ++i) {
        const Features f = benchdata::jittered(*enrolled[i % enrolled.size()], rng);
        const int user = 100000 + static_cast<int>(i);
        (void)gallery.add(user, f);
        exhaustive.emplace_back(user, prepareTemplate(f));
    }
    std::printf("gallery %zu templates, %.0f bytes per template\n", gallery.templateCount(),
                double(gallery.memoryBytes()) / double(gallery.templateCount()));
    int same = 0, correct = 0, correctExhaustive = 0;
    double totalMs = 0;
    for (const auto* p : probes) {
        const int truth = (p->set + 1) * 1000 + p->finger;
        const MatchTemplate pt = prepareTemplate(p->features);
        int bestUser = 0, bestScore = 0;
        for (const auto& [user, t] : exhaustive) {
            const int s = matchScore(pt, t);
            if (s > bestScore || (s == bestScore && bestUser != 0 && user < bestUser)) {
                bestScore = s;
                bestUser = user;
            }
        }
        const auto t0 = std::chrono::steady_clock::now();
        const auto m = gallery.search(p->features, 0);
        totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        same += m.userId == bestUser;
        correct += m.userId == truth;
        correctExhaustive += bestUser == truth;
    }
    const double n = double(probes.size());
    std::printf("probes %zu: same best user as exhaustive %.1f%%, right finger %.1f%% (exhaustive %.1f%%), "
                "search %.2f ms mean\n",
                probes.size(), 100 * same / n, 100 * correct / n, 100 * correctExhaustive / n, totalMs / n);
}

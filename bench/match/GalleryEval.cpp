// How often the gallery's two-stage search names the same best user as comparing the probe with
// every template in full, and what it costs.
//   gallery_eval [distractors] [shortlist[:coarse shortlist[:coarse pool]]]...
// Gallery: impressions 1-4 of every FVC finger plus jittered distractors; probes: impressions 5-8.
// TAVO_DENSE=1: distractors with a quarter more minutiae than their sources (jitteredWithCount).
#include "IsoSets.h"

#include "match/Gallery.h"
#include "match/Matcher.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <array>

using namespace fp;

int main(int argc, char** argv) {
    const std::size_t distractors = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 2000;
    std::vector<Gallery::Options> settings;
    for (int i = 2; i < argc; ++i) {
        Gallery::Options o;
        char* next = nullptr;
        o.shortlist = std::strtoul(argv[i], &next, 10);
        // Each further argument is a shortlist, optionally followed by a coarse shortlist and a
        // coarse pool after colons. For example, 64:512 sets the first two and leaves the pool at
        // its Options default.
        if (*next == ':') o.coarseShortlist = std::strtoul(next + 1, &next, 10);
        if (*next == ':') o.coarsePool = std::strtoul(next + 1, &next, 10);
        settings.push_back(o);
    }
    // With no setting given, one gallery with default Options is evaluated.
    if (settings.empty()) settings.emplace_back();
    const bool verbose = std::getenv("TAVO_VERBOSE") != nullptr;
    // Distractors as dense as our own extractor's templates (about 40 minutiae instead of 27).
    const bool dense = std::getenv("TAVO_DENSE") != nullptr;
    const auto all = benchdata::loadIsoSets(TAVO_FINGERPRINTS_DIR);
    if (all.empty()) {
        std::puts("no ISO sets found");
        return 0;
    }
    std::vector<std::unique_ptr<Gallery>> galleries;
    for (const auto& options : settings) galleries.push_back(std::make_unique<Gallery>(options));
    std::vector<std::pair<int, MatchTemplate>> exhaustive;
    std::vector<const benchdata::Impression*> probes;
    std::vector<const Features*> enrolled;
    for (const auto& imp : all) {
        // Real user IDs join set and finger, so all impressions of one finger share an ID: set
        // index 2, finger 15 gives 3015. Distractor IDs start at 100000.
        const int user = (imp.set + 1) * 1000 + imp.finger;
        if (imp.impression <= 4) {
            // Every gallery and the full-scan list receive the same templates in the same order;
            // the add results are ignored.
            for (auto& g : galleries) (void)g->add(user, imp.features);
            exhaustive.emplace_back(user, prepareTemplate(imp.features));
            enrolled.push_back(&imp.features);
        } else {
            probes.push_back(&imp);
        }
    }
    std::mt19937 rng(7);
    for (std::size_t i = 0; i < distractors; ++i) {
        // Distractor sources cycle through the enrolled impressions in order.
        const Features& source = *enrolled[i % enrolled.size()];
        // (n * 5 + 2) / 4 rounds n times 5/4 to the nearest whole number: 27 minutiae give 137 / 4
        // = 34.
        Features f = dense ? benchdata::jitteredWithCount(source, (source.minutiae.size() * 5 + 2) / 4, rng) : benchdata::jittered(source, rng);
        // Whole pixels, as every stored template has them (the gallery keeps no finer positions).
        for (Minutia& m : f.minutiae) {
            m.x = std::round(m.x);
            m.y = std::round(m.y);
        }
        const int user = 100000 + static_cast<int>(i);
        for (auto& g : galleries) (void)g->add(user, f);
        exhaustive.emplace_back(user, prepareTemplate(f));
    }
    // All galleries hold the same templates, so the first one stands for all in these figures.
    std::printf("gallery %zu templates, %.0f bytes per template\n", galleries[0]->templateCount(),
                double(galleries[0]->memoryBytes()) / double(galleries[0]->templateCount()));
    // The same decision at a threshold: the same user, or nobody on both sides.
    const int thresholds[] = {0, 20, 30, 40, 50, 60};
    // One agreement count per threshold, in the order of thresholds, for each gallery.
    std::vector<std::array<int, 6>> same(galleries.size(), std::array<int, 6>{});
    std::vector<int> correct(galleries.size(), 0);
    std::vector<double> totalMs(galleries.size(), 0);
    int correctExhaustive = 0;
    for (const auto* p : probes) {
        const int truth = (p->set + 1) * 1000 + p->finger;
        const MatchTemplate pt = prepareTemplate(p->features);
        // bestUser stays 0, meaning nobody, when no template scores above 0; on equal positive
        // scores the smaller user ID wins.
        int bestUser = 0, bestScore = 0;
        for (const auto& [user, t] : exhaustive) {
            const int s = matchScore(pt, t);
            if (s > bestScore || (s == bestScore && bestUser != 0 && user < bestUser)) {
                bestScore = s;
                bestUser = user;
            }
        }
        correctExhaustive += bestUser == truth;
        for (std::size_t g = 0; g < galleries.size(); ++g) {
            // Only the gallery's search is timed, not the full scan.
            const auto t0 = std::chrono::steady_clock::now();
            const auto m = galleries[g]->search(p->features, 0);
            totalMs[g] += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            correct[g] += m.userId == truth;
            bool differs = false;
            for (std::size_t k = 0; k < 6; ++k) {
                // Below a threshold both sides count as naming nobody, so a probe agrees at that
                // threshold when both best scores fall short, even if the users differ.
                const int expected = bestScore >= thresholds[k] ? bestUser : 0;
                const int got = m.score >= thresholds[k] ? m.userId : 0;
                same[g][k] += expected == got;
                differs = differs || expected != got;
            }
            // With TAVO_VERBOSE set, each probe where any threshold disagrees is printed with
            // whether each side named its true finger.
            if (differs && verbose)
                std::printf("  probe %d_%d_%d (gallery %zu): exhaustive %s %d, gallery %s %d\n", p->set + 1, p->finger,
                            p->impression, g, bestUser == truth ? "mate" : "other", bestScore,
                            m.userId == truth ? "mate" : "other", m.score);
        }
    }
    // Every percentage and the mean search time divide by the probe count, which is the
    // impressions numbered above 4.
    const double n = double(probes.size());
    std::printf("probes %zu, exhaustive right finger %.1f%%\n", probes.size(), 100 * correctExhaustive / n);
    for (std::size_t g = 0; g < galleries.size(); ++g)
        std::printf("shortlist %3zu + %zu of %zu: same decision as exhaustive at threshold 0/20/30/40/50/60: %.1f%% %.1f%% %.1f%% "
                    "%.1f%% %.1f%% %.1f%%; right finger %.1f%%; search %.2f ms mean\n",
                    settings[g].shortlist, settings[g].coarseShortlist, settings[g].coarsePool, 100 * same[g][0] / n, 100 * same[g][1] / n, 100 * same[g][2] / n, 100 * same[g][3] / n,
                    100 * same[g][4] / n, 100 * same[g][5] / n, 100 * correct[g] / n, totalMs[g] / n);
}

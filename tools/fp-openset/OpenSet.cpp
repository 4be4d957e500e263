/*
 * Builds and runs an open-set identification test. buildProbes extracts every impression and
 * enrols the first half of each set's fingers from their early impressions; those fingers' later
 * impressions become mated probes, and every impression of the other fingers becomes a non-mated
 * probe. Mirrored copies of all probes then extend the non-mated list. runOpenSet fills a Gallery
 * with the enrolled templates plus synthetic fingers up to the requested size, then times one
 * search per probe at threshold 0 and, when coarseBelow is within kMaxScore, again at that
 * threshold. fnir and fpir read rates from whichever pass a threshold falls in.
 */
#include "fp-openset/OpenSet.h"

#include "extract/Extractor.h"
#include "fp-eval/ParallelFor.h"
#include "image/ImageCodec.h"
#include "match/Gallery.h"
#include "synth/SyntheticMinutiae.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <numbers>

namespace fp::eval {

namespace {

// Impressions numbered 1 to 3 go into a finger's template, and later ones become probes.
constexpr int kEnrollSamples = 3;

constexpr int kMaxScore = 200; // a gallery that ranks with the coarse stage up to here always does

// x is reflected within [0, width−1], and a direction a becomes π − a, brought into [0, 2π): a = 0
// gives π, and a = π/2 gives 5π/2 mod 2π = π/2.
Features mirrored(const Features& source) {
    Features out = source;
    for (Minutia& m : out.minutiae) {
        m.x = static_cast<float>(source.width - 1) - m.x;
        m.angle = static_cast<float>(std::fmod(3 * std::numbers::pi - m.angle, 2 * std::numbers::pi));
    }
    return out;
}

} // namespace

OpenSetProbes buildProbes(const std::vector<ImageSet>& sets, int threads, int views) {
    OpenSetProbes probes;
    for (const ImageSet& set : sets) {
        // Left empty for a file that cannot be read, fails extraction or yields no minutiae; such
        // files are skipped below.
        std::vector<std::optional<Features>> features(set.files.size());
        parallelFor(set.files.size(), threads, [&](std::size_t i) {
            auto image = loadImageFile(set.files[i].path, set.dpi);
            if (!image)
                return;
            auto extracted = extractFeatures(*image);
            if (extracted && !extracted->minutiae.empty())
                features[i] = std::move(*extracted);
        });
        std::map<int, std::vector<std::size_t>> byFinger;
        for (std::size_t i = 0; i < set.files.size(); ++i)
            byFinger[set.files[i].id.finger].push_back(i);
        // Rounds up, so with 5 fingers the 3 lowest finger numbers (std::map order) are enrolled.
        const std::size_t enrolledFingers = (byFinger.size() + 1) / 2;
        std::size_t rank = 0;
        for (const auto& [finger, indices] : byFinger) {
            const bool enrolled = rank++ < enrolledFingers;
            std::vector<const Features*> samples;
            for (std::size_t i : indices) {
                if (!features[i])
                    continue;
                if (enrolled && set.files[i].id.impression <= kEnrollSamples)
                    samples.push_back(&*features[i]);
                else if (enrolled)
                    probes.mated.push_back(*features[i]);
                else
                    probes.nonMated.push_back(*features[i]);
            }
            if (!enrolled)
                continue;
            // A failed enrolment still pushes an empty template, so that user numbers stay equal
            // to index + 1; runOpenSet skips empty templates.
            auto enrolledTemplate = enrollTemplate(samples, views);
            const int user = static_cast<int>(probes.enrolled.size()) + 1;
            probes.enrolled.push_back(enrolledTemplate ? std::move(*enrolledTemplate) : Features{});
            // Labels, with this user, every mated probe added since the previous enrolled finger;
            // mated and matedUser must stay the same length.
            probes.matedUser.resize(probes.mated.size(), user);
        }
    }
    probes.realNonMated = probes.nonMated.size();
    // The size is taken before appending, so only the original probes are mirrored, never the
    // copies.
    const std::size_t real = probes.nonMated.size();
    for (std::size_t i = 0; i < real; ++i)
        probes.nonMated.push_back(mirrored(probes.nonMated[i]));
    // A mirrored genuine finger is a different finger, so its copies are also non-mated.
    for (const Features& f : probes.mated)
        probes.nonMated.push_back(mirrored(f));
    return probes;
}

OpenSetRun runOpenSet(const OpenSetProbes& probes, std::size_t gallerySize, int threads,
                      const Gallery::Options& options, int views) {
    OpenSetRun run;
    Gallery gallery(options);
    for (std::size_t u = 0; u < probes.enrolled.size(); ++u)
        if (!probes.enrolled[u].minutiae.empty())
            (void)gallery.add(static_cast<int>(u) + 1, probes.enrolled[u]);
    // Synthetic fingers, each as its first impressions show it, prepared on every core.
    const std::size_t distractors = gallerySize > gallery.templateCount() ? gallerySize - gallery.templateCount() : 0;
    constexpr std::size_t kBatch = 4096;
    const int firstDistractor = static_cast<int>(probes.enrolled.size()) + 1;
    // Batches of 4096 limit how many prepared templates are held at once. Preparation runs in
    // parallel, but adding is serial and in order, so distractor k gets user id firstDistractor +
    // k.
    for (std::size_t start = 0; start < distractors; start += kBatch) {
        const std::size_t count = std::min(kBatch, distractors - start);
        std::vector<Gallery::Prepared> prepared(count);
        parallelFor(count, threads, [&](std::size_t k) {
            // Identities count up from 1000000, so the same gallery size always builds the same
            // synthetic fingers.
            const auto identity = static_cast<std::uint32_t>(1000000 + start + k);
            const synth::Finger finger = synth::makeFinger(identity);
            Features enrolled = synth::impressionMinutiae(finger, 1);
            // Impression 1 is the main view, and impressions 2 to views become the other views.
            for (int v = 2; v <= views; ++v)
                enrolled.otherViews.push_back(synth::impressionMinutiae(finger, v).minutiae);
            prepared[k] = Gallery::prepare(enrolled);
        });
        for (std::size_t k = 0; k < count; ++k)
            (void)gallery.add(firstDistractor + static_cast<int>(start + k), prepared[k]);
    }
    run.gallerySize = gallery.templateCount();
    run.galleryBytes = gallery.memoryBytes();
    run.realNonMated = probes.realNonMated;

    using Clock = std::chrono::steady_clock;
    // Times each search on its own and adds the time to totalMs; searches run one after another.
    const auto search = [&](const std::vector<Features>& list, const std::vector<int>* users, int threshold,
                            double& totalMs) {
        std::vector<SearchOutcome> out;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const auto start = Clock::now();
            const Gallery::Match match = gallery.search(list[i], threshold);
            totalMs += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            // Below the threshold the gallery still reports the best score, but not always who gave it.
            const bool mate = users && match.userId == (*users)[i];
            out.push_back({match.score, mate});
        }
        return out;
    };
    double lowMs = 0, highMs = 0;
    run.matedLow = search(probes.mated, &probes.matedUser, 0, lowMs);
    run.nonMatedLow = search(probes.nonMated, nullptr, 0, lowMs);
    run.coarseBelow = options.coarseBelowThreshold;
    // The second pass runs only when coarseBelow is at most kMaxScore. Otherwise the high lists
    // stay empty, fnir and fpir use the low pass for every threshold below coarseBelow, and the
    // high mean reports the low time.
    if (run.coarseBelow <= kMaxScore) {
        run.matedHigh = search(probes.mated, &probes.matedUser, run.coarseBelow, highMs);
        run.nonMatedHigh = search(probes.nonMated, nullptr, run.coarseBelow, highMs);
    } else {
        highMs = lowMs;
    }
    const auto searches = static_cast<double>(probes.mated.size() + probes.nonMated.size());
    run.meanSearchMsLow = lowMs / searches;
    run.meanSearchMsHigh = highMs / searches;
    return run;
}

double fnir(const OpenSetRun& run, int threshold) {
    // A mated probe misses if its best match is not its own user or scores below the threshold.
    const auto& mated = threshold < run.coarseBelow ? run.matedLow : run.matedHigh;
    const auto misses = std::count_if(mated.begin(), mated.end(),
                                      [&](const SearchOutcome& o) { return !o.mate || o.score < threshold; });
    return mated.empty() ? 0.0 : static_cast<double>(misses) / static_cast<double>(mated.size());
}

double fpir(const OpenSetRun& run, int threshold, bool realOnly) {
    const auto& all = threshold < run.coarseBelow ? run.nonMatedLow : run.nonMatedHigh;
    const std::size_t n = realOnly ? run.realNonMated : all.size();
    // realOnly counts only the first realNonMated outcomes, which come from real prints; the
    // mirrored copies follow them.
    const auto hits = std::count_if(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(n),
                                    [&](const SearchOutcome& o) { return o.score >= threshold; });
    return n == 0 ? 0.0 : static_cast<double>(hits) / static_cast<double>(n);
}

} // namespace fp::eval

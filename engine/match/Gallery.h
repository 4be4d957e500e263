#pragma once
// 1:N search over an in-memory gallery of many templates per user.
//
// A first stage ranks every template by how many of the probe's minutia-pair keys it holds (an
// inverted index, so only templates sharing keys are touched); a second compares the leading
// thousands coarsely, on a few sampled cylinder bits per minutia; the best few of both are then
// compared in full (every view of a template of several views) and decide. Searches run on all cores and may run concurrently with each other and with
// add/remove.
#include "core/Features.h"
#include "core/Result.h"
#include "match/CompactTemplate.h"
#include "match/GalleryShard.h"
#include "match/MinutiaCode.h"

#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

namespace fp {

class ThreadPool;

class Gallery {
public:
    struct Options {
        unsigned threads = 0;           // 0 = one per core
        std::size_t shortlist = 32;     // best templates by pair-key votes compared in full per search
        std::size_t coarseShortlist = 96; // best templates by coarse similarity compared in full as well
        std::size_t coarsePool = 6000; // best templates by votes that get the coarse comparison (0 = none)
        // Searches below this threshold use the coarse stage; from it up a search ranks by votes alone,
        // comparing the best `votesOnlyShortlist` in full: about a quarter of the cost. The coarse stage also
        // finds true mates whose pair keys vote weakly (distorted or partial prints), which a shortlist by
        // votes loses in large zones, so by default every search uses it.
        int coarseBelowThreshold = kAlwaysCoarse;
        static constexpr int kAlwaysCoarse = 1 << 20;
        std::size_t votesOnlyShortlist = 64;
    };
    struct Match {
        int userId = 0; // 0 = nobody reached the threshold
        int score = 0;  // best score found (also when below the threshold)
    };

    Gallery();
    explicit Gallery(Options options);
    ~Gallery();
    Gallery(const Gallery&) = delete;
    Gallery& operator=(const Gallery&) = delete;

    // A template as the gallery keeps it, worked out without touching the gallery: callers that load
    // many prepare them on several threads and add them under their own lock.
    using Prepared = GalleryEntry;
    static Prepared prepare(const Features& features);

    // userId must be positive; a user may have any number of templates. A template of several views
    // is one entry: a search scores it by its views, fused as a 1:1 comparison does.
    Status add(int userId, const Features& features);
    Status add(int userId, const Prepared& prepared);
    // Number of templates removed.
    std::size_t remove(int userId);
    std::size_t templateCount() const;
    // The user's templates as they were added, each with its views and resolution (minutiae whose
    // coordinates are whole pixels and whose directions are whole 1/256 turns, as the template byte
    // form holds them, come back unchanged; the most certain 255 of a larger view, in certainty order).
    // A minutia's type comes back as it was, its quality in its sixteen steps (MinutiaQuality.h: all that
    // matching uses of it); width, height and the print's quality are not kept.
    std::vector<Features> templatesOf(int userId) const;
    std::size_t memoryBytes() const;

    Match search(const Features& probe, int threshold) const;

private:
    Options m_options;
    std::vector<std::unique_ptr<GalleryShard>> m_shards;
    std::unique_ptr<ThreadPool> m_pool;
    std::atomic<std::size_t> m_nextShard{0};
};

} // namespace fp

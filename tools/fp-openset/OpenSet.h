#pragma once
// Open-set identification under an FVC-like protocol. In every real set the first half of the fingers is
// enrolled (the engine's enrollment of their first three impressions) and the second half never is. The
// gallery holds the enrolled fingers plus synthetic fingers up to its size. Mated searches use the enrolled
// fingers' remaining impressions; non-mated searches every impression of the fingers never enrolled, and
// mirrored copies of all real impressions (a mirrored print is another finger with a real print's make-up).
#include "fp-eval/Evaluation.h"
#include "match/Gallery.h"

#include <vector>

namespace fp::eval {

struct SearchOutcome {
    int score = 0;      // best score of the search
    bool mate = false;  // the best template is the probe's own finger
};

struct OpenSetRun {
    std::size_t gallerySize = 0;
    std::size_t galleryBytes = 0;
    // Each probe searched as the zone searches below coarseBelow (with the coarse stage) and from there up.
    std::vector<SearchOutcome> matedLow, matedHigh;
    std::vector<SearchOutcome> nonMatedLow, nonMatedHigh; // real never-enrolled fingers first
    std::size_t realNonMated = 0;
    int coarseBelow = 50; // the gallery's coarseBelowThreshold: which search a threshold's figures come from
    double meanSearchMsLow = 0, meanSearchMsHigh = 0;
};

struct OpenSetProbes {
    std::vector<Features> enrolled;       // one per enrolled finger (user id = index + 1)
    std::vector<Features> mated;          // remaining impressions of enrolled fingers
    std::vector<int> matedUser;
    std::vector<Features> nonMated;       // real never-enrolled impressions, then mirrored copies
    std::size_t realNonMated = 0;
};

// Extracts every image of the sets and splits them as described above. Enrolled templates keep at most
// `views` views.
OpenSetProbes buildProbes(const std::vector<ImageSet>& sets, int threads, int views = static_cast<int>(kMaxTemplateViews));

// Synthetic distractors are enrolled the way real fingers are: `views` impressions of each.
OpenSetRun runOpenSet(const OpenSetProbes& probes, std::size_t gallerySize, int threads,
                      const Gallery::Options& options = {}, int views = static_cast<int>(kMaxTemplateViews));

// Share of mated searches that miss (not the mate, or below t) and of non-mated ones that reach t.
double fnir(const OpenSetRun& run, int threshold);
double fpir(const OpenSetRun& run, int threshold, bool realOnly);

} // namespace fp::eval

/*
 * Splits templates among 2×threads GalleryShards and searches them in parallel on a thread pool.
 * prepare works an entry out from Features without touching the gallery; add then hands it to a
 * shard picked round-robin. search makes the probe's pair keys, a full prepared template and, when
 * the coarse stage applies, a coarse template. Each shard ranks its own slots into candidates, and
 * the merged list is cut to a shortlist by votes and then by coarse similarity. Every view of the
 * chosen templates is then compared in full, and each template's views are fused; the highest
 * fused score wins.
 */
#include "match/Gallery.h"

#include "match/CompactTemplate.h"
#include "match/GalleryShard.h"
#include "match/Matcher.h"
#include "match/ThreadPool.h"
#include "match/ViewMatch.h"

#include <algorithm>
#include <mutex>
#include <thread>

namespace fp {

Gallery::Gallery() : Gallery(Options{}) {}

Gallery::Gallery(Options options) : m_options(options) {
    // hardware_concurrency may report 0, hence the floor of 1.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const unsigned threads = m_options.threads > 0 ? m_options.threads : cores;
    // At least one template by votes always goes on to the full comparison.
    m_options.shortlist = std::max<std::size_t>(1, m_options.shortlist);
    // A few slices per thread, so that uneven slices still keep every core busy.
    const unsigned shards = 2 * threads;
    for (unsigned i = 0; i < shards; ++i) m_shards.push_back(std::make_unique<GalleryShard>());
    m_pool = std::make_unique<ThreadPool>(threads - 1);
}

Gallery::~Gallery() = default;

Gallery::Prepared Gallery::prepare(const Features& features) {
    const std::vector<CompactMinutia> minutiae = compactMinutiaeAsTaken(features);
    std::vector<CompactMinutia> scaled;
    // Codes come from minutiae scaled to gallery resolution, while the entry keeps the minutiae as
    // taken, together with their dpi.
    atGalleryResolution(minutiae, features.dpi, scaled);
    const std::vector<MinutiaCode> codes = minutiaCodes(scaled, GalleryShard::kMaxCodes);
    std::vector<std::vector<CompactMinutia>> otherViews;
    // View 0 is the main minutiae and view v is otherViews[v - 1]; views past kMaxTemplateViews
    // are dropped.
    for (std::size_t v = 1; v < std::min(features.viewCount(), kMaxTemplateViews); ++v)
        otherViews.push_back(compactMinutiaeAsTaken(features.otherViews[v - 1]));
    return GalleryShard::entry(features.dpi, minutiae, codes, otherViews);
}

Status Gallery::add(int userId, const Features& features) { return add(userId, prepare(features)); }

Status Gallery::add(int userId, const Prepared& prepared) {
    if (userId <= 0) return makeError(ErrorCode::InvalidArgument, "gallery user id must be positive");
    if (!prepared.fits)
        return makeError(ErrorCode::InvalidArgument, "a template's minutiae spread over more than 4096 pixels");
    // The atomic counter gives concurrent adds distinct shards in turn, without a shared lock.
    const std::size_t shard = m_nextShard.fetch_add(1) % m_shards.size();
    if (!m_shards[shard]->add(userId, prepared))
        return makeError(ErrorCode::InvalidArgument, "gallery is full");
    return Ok{};
}

std::size_t Gallery::remove(int userId) {
    if (userId <= 0) return 0; // 0 marks removed slots inside the slices
    std::size_t removed = 0;
    for (auto& s : m_shards) removed += s->remove(userId);
    return removed;
}

std::vector<Features> Gallery::templatesOf(int userId) const {
    std::vector<Features> out;
    if (userId <= 0) return out;
    for (const auto& s : m_shards) s->templatesOf(userId, out);
    return out;
}

std::size_t Gallery::templateCount() const {
    std::size_t n = 0;
    for (const auto& s : m_shards) n += s->templateCount();
    return n;
}

std::size_t Gallery::memoryBytes() const {
    std::size_t n = sizeof(*this);
    for (const auto& s : m_shards) n += s->memoryBytes();
    return n;
}

Gallery::Match Gallery::search(const Features& probe, int threshold) const {
    const auto minutiae = compactMinutiae(probe);
    const auto keys = probePairKeys(minutiae);
    const MatchTemplate prepared = prepareTemplate(expandMinutiae(minutiae));
    // A probe with no pair keys or no usable template returns userId 0 and score 0.
    if (keys.empty() || prepared.empty()) return {};
    const bool coarseStage = m_options.coarsePool > 0 && threshold < m_options.coarseBelowThreshold;
    CoarseTemplate coarse;
    GalleryQuery query;
    query.keys = keys;
    if (coarseStage) {
        coarse.assign(minutiae, minutiaCodes(minutiae, prepared));
        query.coarse = &coarse;
        query.byVotes = m_options.shortlist;
        query.byCoarse = m_options.coarseShortlist;
        // The pool is split among the shards, rounded up: 6000 over 16 shards is 375 each.
        query.coarsePool = (m_options.coarsePool + m_shards.size() - 1) / m_shards.size();
    } else {
        // With no coarse template set, each shard returns only its leaders by votes.
        query.byVotes = m_options.votesOnlyShortlist;
    }
    std::vector<std::vector<GalleryCandidate>> perShard(m_shards.size());
    // Each task writes only its own perShard entry, so the results need no lock.
    m_pool->run(m_shards.size(), [&](std::size_t s) { m_shards[s]->rank(query, perShard[s]); });
    std::vector<GalleryCandidate> candidates;
    for (auto& v : perShard)
        for (auto& c : v) candidates.push_back(std::move(c));

    // The best by votes over all slices, then the best of the rest by coarse similarity.
    const auto takeBest = [&](std::size_t from, std::size_t count, auto better) {
        // Sorts only the tail from `from`, so the second pass ranks by coarse similarity just
        // those left out by votes; a short list takes what there is.
        const std::size_t take = std::min(count, candidates.size() - from);
        std::partial_sort(candidates.begin() + static_cast<std::ptrdiff_t>(from),
                          candidates.begin() + static_cast<std::ptrdiff_t>(from + take), candidates.end(), better);
        return from + take;
    };
    std::size_t chosen = takeBest(0, query.byVotes, [](const GalleryCandidate& a, const GalleryCandidate& b) { return a.votes > b.votes; });
    chosen = takeBest(chosen, query.byCoarse, [](const GalleryCandidate& a, const GalleryCandidate& b) { return a.coarse > b.coarse; });

    // Every view of the chosen templates in full, each on its own: a template scores by its fused views.
    struct ViewTask {
        std::size_t candidate;
        std::size_t first;
        std::size_t size;
    };
    std::vector<ViewTask> tasks;
    // Tasks are pushed candidate by candidate, which keeps a template's tasks adjacent, as the
    // fusing loop requires; empty views get no task.
    for (std::size_t i = 0; i < chosen; ++i) {
        std::size_t first = 0;
        for (const std::uint8_t size : candidates[i].viewSizes) {
            if (size > 0) tasks.push_back({i, first, size});
            first += size;
        }
    }
    std::vector<int> scores(tasks.size(), 0);
    m_pool->run(tasks.size(), [&](std::size_t k) {
        const ViewTask& t = tasks[k];
        const auto view = std::span(candidates[t.candidate].minutiae).subspan(t.first, t.size);
        scores[k] = matchScore(prepared, prepareTemplate(expandMinutiae(view)));
    });
    // Each template's views fused as a 1:1 comparison fuses them (the tasks of a template are adjacent).
    Match best;
    for (std::size_t k = 0; k < tasks.size();) {
        const std::size_t i = tasks[k].candidate;
        std::size_t end = k;
        while (end < tasks.size() && tasks[end].candidate == i) ++end;
        const int score = fusedViewScore(std::span(scores).subspan(k, end - k));
        k = end;
        // Equal scores go to the smaller user id whatever the candidate order: 40 for users 7 and
        // 3 gives 3. A score of 0 never replaces the empty result.
        if (score > best.score || (score == best.score && best.userId != 0 && candidates[i].userId < best.userId)) {
            best.score = score;
            best.userId = candidates[i].userId;
        }
    }
    // The best score is reported even when it is below the threshold; a score of 0 never names a
    // user, even with a threshold of 0 or less.
    if (best.score < threshold || best.score == 0) best.userId = 0;
    return best;
}

} // namespace fp

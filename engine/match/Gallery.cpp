#include "match/Gallery.h"

#include "match/CompactTemplate.h"
#include "match/GalleryShard.h"
#include "match/Matcher.h"
#include "match/ThreadPool.h"

#include <algorithm>
#include <mutex>
#include <thread>

namespace fp {

Gallery::Gallery() : Gallery(Options{}) {}

Gallery::Gallery(Options options) : m_options(options) {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const unsigned threads = m_options.threads > 0 ? m_options.threads : cores;
    m_options.shortlist = std::max<std::size_t>(1, m_options.shortlist);
    // A few slices per thread, so that uneven slices still keep every core busy.
    const unsigned shards = 2 * threads;
    for (unsigned i = 0; i < shards; ++i) m_shards.push_back(std::make_unique<GalleryShard>());
    m_pool = std::make_unique<ThreadPool>(threads - 1);
}

Gallery::~Gallery() = default;

Status Gallery::add(int userId, const Features& features) {
    if (userId <= 0) return makeError(ErrorCode::InvalidArgument, "gallery user id must be positive");
    const auto minutiae = compactMinutiae(features);
    const std::size_t shard = m_nextShard.fetch_add(1) % m_shards.size();
    if (!m_shards[shard]->add(userId, minutiae))
        return makeError(ErrorCode::InvalidArgument, "gallery is full");
    return Ok{};
}

std::size_t Gallery::remove(int userId) {
    if (userId <= 0) return 0; // 0 marks removed slots inside the slices
    std::size_t removed = 0;
    for (auto& s : m_shards) removed += s->remove(userId);
    return removed;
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
    const std::size_t probePairs = keys.size() / kProbeKeysPerPair;
    const MatchTemplate prepared = prepareTemplate(expandMinutiae(minutiae));
    if (keys.empty() || prepared.empty()) return {};

    const std::size_t limit = m_options.shortlist;
    std::vector<std::vector<GalleryCandidate>> perShard(m_shards.size());
    m_pool->run(m_shards.size(), [&](std::size_t s) { m_shards[s]->rank(keys, probePairs, limit, perShard[s]); });
    std::vector<GalleryCandidate> shortlist;
    for (auto& v : perShard)
        for (auto& c : v) shortlist.push_back(std::move(c));
    const std::size_t take = std::min(limit, shortlist.size());
    std::partial_sort(shortlist.begin(), shortlist.begin() + static_cast<std::ptrdiff_t>(take), shortlist.end(),
                      [](const GalleryCandidate& a, const GalleryCandidate& b) { return a.rank > b.rank; });

    std::vector<int> scores(take, 0);
    m_pool->run(take, [&](std::size_t i) {
        scores[i] = matchScore(prepared, prepareTemplate(expandMinutiae(shortlist[i].minutiae)));
    });
    Match best;
    for (std::size_t i = 0; i < take; ++i)
        if (scores[i] > best.score || (scores[i] == best.score && best.userId != 0 && shortlist[i].userId < best.userId)) {
            best.score = scores[i];
            best.userId = shortlist[i].userId;
        }
    if (best.score < threshold || best.score == 0) best.userId = 0;
    return best;
}

} // namespace fp

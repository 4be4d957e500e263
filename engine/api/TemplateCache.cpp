#include "api/TemplateCache.h"

#include "match/ViewMatch.h"

#include <algorithm>
#include <mutex>

namespace fp {

namespace {

// Below this a template matches nothing in practice; it is held (the caller asked for it) but counted apart.
constexpr std::size_t kSearchableMinutiae = 6;

bool searchable(const Features& features) { return features.minutiae.size() >= kSearchableMinutiae; }

} // namespace

Result<int> TemplateCache::add(int userId, const Features& features) {
    if (userId <= 0) {
        return makeError(ErrorCode::InvalidArgument, "user number must be positive");
    }
    // The costly part outside the lock, so that a zone loaded from several threads loads on all cores.
    const Gallery::Prepared prepared = Gallery::prepare(features);
    // Held across the gallery too, so that a concurrent remove of the same user cannot fall between the
    // two and leave the counts and the index disagreeing. Searches do not wait on it.
    std::unique_lock lock(m_mutex);
    Status added = m_gallery.add(userId, prepared);
    if (!added) {
        return added.error();
    }
    UserTemplateCounts::Counts& own = m_users.at(userId);
    ++own.held;
    ++m_held;
    if (!searchable(features)) {
        ++own.unusable;
        ++m_unusable;
    }
    return own.held;
}

int TemplateCache::remove(int userId) {
    std::unique_lock lock(m_mutex);
    const UserTemplateCounts::Counts own = m_users.take(userId);
    if (own.held == 0) {
        return 0;
    }
    m_held -= own.held;
    m_unusable -= own.unusable;
    m_gallery.remove(userId);
    return own.held;
}

TemplateCache::Counts TemplateCache::counts() const {
    std::shared_lock lock(m_mutex);
    return Counts{m_unusable, m_held};
}

TemplateCache::Hit TemplateCache::search(const Features& probe, int threshold, bool confirm) const {
    const Gallery::Match found = m_gallery.search(probe, threshold);
    Hit hit{found.userId, found.score};
    if (!confirm || found.userId <= 0) {
        return hit;
    }
    const std::vector<Features> own = m_gallery.templatesOf(found.userId);
    const MatchTemplate preparedProbe = prepareTemplate(probe);
    int best = 0;
    for (const Features& features : own) {
        best = std::max(best, bestViewScore(preparedProbe, prepareViews(features)));
    }
    if (best < threshold) {
        hit.userId = 0; // removed meanwhile, or the index's pick does not hold up
    }
    hit.score = std::max(hit.score, best);
    return hit;
}

} // namespace fp

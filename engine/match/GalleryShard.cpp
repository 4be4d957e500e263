#include "match/GalleryShard.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace fp {

namespace {
constexpr std::size_t kRotationBins = 32;
// Index entries name a view of a slot in 24 bits (slot * kMaxTemplateViews + view) and keep 8 for the
// line direction.
constexpr std::size_t kMaxSlots = (std::size_t{1} << 24) / kMaxTemplateViews;

// Views are measured against chance among views of about the same pair count: quarter steps of log2.
constexpr std::size_t kChanceGroups = 64;
std::uint8_t chanceGroup(std::uint32_t pairs) {
    return static_cast<std::uint8_t>(std::min<std::size_t>(kChanceGroups - 1, static_cast<std::size_t>(4.0 * std::log2(1.0 + pairs))));
}
// The pair count in the middle of a group.
double pairsOf(std::size_t group) { return std::exp2((static_cast<double>(group) + 0.5) / 4.0) - 1.0; }

// Grow by a sixteenth instead of doubling: still amortised constant time per add (each element is
// copied about sixteen times over a gallery's growth), but a big gallery keeps about 3% of spare room
// instead of a third. For the slots and the index lists; the minutiae and codes, the bulk that grows
// by a template at a time, sit in chunks that never move.
template <class Vector>
void makeRoom(Vector& v, std::size_t extra) {
    if (v.size() + extra > v.capacity()) v.reserve(v.size() + extra + v.size() / 16 + 4);
}
} // namespace

GalleryShard::GalleryShard() : m_postings(kPairKeyCount) {}

// Each view's pairs are its own (a view's minutiae lie in its own image's frame): the keys of every
// view, view by view.
GalleryKeys GalleryShard::templateKeys(std::span<const CompactMinutia> minutiae, int dpi,
                                            const std::array<std::uint8_t, kMaxTemplateViews>& viewSizes) {
    GalleryKeys keys;
    std::vector<CompactMinutia> scaled;
    std::size_t first = 0;
    for (std::size_t v = 0; v < kMaxTemplateViews; ++v) {
        fp::atGalleryResolution(minutiae.subspan(first, viewSizes[v]), dpi, scaled);
        const auto view = storedPairKeys(scaled);
        keys.keys.insert(keys.keys.end(), view.begin(), view.end());
        keys.perView[v] = static_cast<std::uint32_t>(view.size());
        first += viewSizes[v];
    }
    return keys;
}

// Every key names the slot's view: a probe's votes pile up on the rotation of the view it agrees
// with, and each view is tallied on its own, so the views' different rotations do not blur each other.
void GalleryShard::indexSlot(std::uint32_t slot, const GalleryKeys& keys) {
    Slot& s = m_slots[slot];
    std::size_t k = 0;
    for (std::size_t v = 0; v < kMaxTemplateViews; ++v) {
        const std::uint32_t unit = slot * static_cast<std::uint32_t>(kMaxTemplateViews) + static_cast<std::uint32_t>(v);
        for (const std::size_t end = k + keys.perView[v]; k < end; ++k) {
            auto& list = m_postings[keys.keys[k].key];
            makeRoom(list, 1);
            list.push_back(unit << 8 | keys.keys[k].line);
        }
        s.chanceGroups[v] = chanceGroup(keys.perView[v]);
    }
}

GalleryEntry GalleryShard::entry(int dpi, std::span<const CompactMinutia> minutiae, std::span<const MinutiaCode> codes,
                                 std::span<const std::vector<CompactMinutia>> otherViews) {
    GalleryEntry e;
    e.dpi = static_cast<std::uint16_t>(std::clamp(dpi, 0, 0xFFFF));
    const auto count = std::min<std::size_t>(minutiae.size(), 0xFF);
    e.viewSizes[0] = static_cast<std::uint8_t>(count);
    std::size_t total = count;
    for (std::size_t v = 0; v < otherViews.size() && v + 1 < kMaxTemplateViews; ++v) {
        e.viewSizes[v + 1] = static_cast<std::uint8_t>(std::min<std::size_t>(otherViews[v].size(), 0xFF));
        total += e.viewSizes[v + 1];
    }
    // Usable minutiae (a code) first, nearest the centre of the print first; the rest keep their
    // order. The order of a template's minutiae means nothing to any comparison.
    std::vector<std::uint32_t> order;
    order.reserve(count);
    for (const std::uint32_t i : centralFirst(minutiae.first(count)))
        if (order.size() < kMaxCodes && i < codes.size() && !codes[i].empty()) order.push_back(i);
    const std::size_t codeCount = order.size();
    std::vector<std::uint8_t> coded(count, 0);
    for (const std::uint32_t i : order) coded[i] = 1;
    for (std::uint32_t i = 0; i < count; ++i)
        if (!coded[i]) order.push_back(i);
    std::vector<CompactMinutia> stored;
    stored.reserve(total);
    for (const std::uint32_t i : order) stored.push_back(minutiae[i]);
    for (std::size_t v = 1; v < kMaxTemplateViews && v <= otherViews.size(); ++v)
        stored.insert(stored.end(), otherViews[v - 1].begin(), otherViews[v - 1].begin() + e.viewSizes[v]);
    if (!stored.empty()) {
        const auto [left, right] = std::minmax_element(stored.begin(), stored.end(), [](const auto& a, const auto& b) { return a.x < b.x; });
        const auto [top, bottom] = std::minmax_element(stored.begin(), stored.end(), [](const auto& a, const auto& b) { return a.y < b.y; });
        e.origin = {left->x, top->y};
        e.fits = right->x - left->x <= PackedMinutia::kMaxOffset && bottom->y - top->y <= PackedMinutia::kMaxOffset;
    }
    if (!e.fits) return e;
    e.minutiae.reserve(total);
    for (const CompactMinutia& m : stored) e.minutiae.push_back(packMinutia(m, e.origin));
    e.codes.reserve(codeCount);
    e.codeSources.reserve(codeCount);
    for (std::size_t k = 0; k < codeCount; ++k) {
        e.codes.push_back(codes[order[k]]);
        e.codeSources.push_back(static_cast<std::uint8_t>(order[k]));
    }
    e.keys = templateKeys(stored, e.dpi, e.viewSizes);
    return e;
}

bool GalleryShard::add(int userId, const GalleryEntry& e) {
    if (!e.fits) return false;
    std::unique_lock lock(m_mutex);
    if (m_slots.size() >= kMaxSlots && m_live < m_slots.size()) compact();
    if (m_slots.size() >= kMaxSlots) return false;
    makeRoom(m_slots, 1);
    m_slots.push_back({userId, m_minutiae.append(e.minutiae), appendCodes(e.codes, e.codeSources), {},
                       e.viewSizes, static_cast<std::uint8_t>(e.codes.size()), e.dpi, e.origin});
    indexSlot(static_cast<std::uint32_t>(m_slots.size() - 1), e.keys);
    ++m_live;
    return true;
}

std::size_t GalleryShard::remove(int userId) {
    std::unique_lock lock(m_mutex);
    std::size_t removed = 0;
    for (Slot& s : m_slots)
        if (s.userId == userId) {
            s.userId = 0;
            m_deadMinutiae += s.minutiaCount();
            ++removed;
        }
    m_live -= removed;
    // Removed templates linger in the index until they make up a third of it.
    if (removed > 0 && m_deadMinutiae * 3 > m_minutiae.size()) compact();
    return removed;
}

void GalleryShard::compact() {
    std::vector<Slot> slots;
    MinutiaStore minutiae;
    CodeStore codes;
    SourceStore sources;
    slots.reserve(m_live);
    for (const Slot& s : m_slots) {
        if (s.userId == 0) continue;
        const std::uint32_t firstCode = codes.append(m_codes.run(s.firstCode, s.codeCount));
        sources.append(m_codeSources.run(s.firstCode, s.codeCount));
        slots.push_back({s.userId, minutiae.append(m_minutiae.run(s.firstMinutia, s.minutiaCount())), firstCode, {},
                         s.viewSizes, s.codeCount, s.dpi, s.origin});
    }
    m_slots = std::move(slots);
    m_minutiae = std::move(minutiae);
    m_codes = std::move(codes);
    m_codeSources = std::move(sources);
    m_deadMinutiae = 0;
    for (auto& p : m_postings) {
        p.clear();
        p.shrink_to_fit();
    }
    std::vector<CompactMinutia> stored;
    for (std::uint32_t i = 0; i < m_slots.size(); ++i) {
        unpack(m_slots[i], m_slots[i].minutiaCount(), stored);
        indexSlot(i, templateKeys(stored, m_slots[i].dpi, m_slots[i].viewSizes));
    }
}

std::uint32_t GalleryShard::appendCodes(std::span<const MinutiaCode> codes, std::span<const std::uint8_t> sources) {
    const std::uint32_t at = m_codes.append(codes);
    m_codeSources.append(sources);
    return at;
}

void GalleryShard::unpack(const Slot& s, std::size_t count, std::vector<CompactMinutia>& out) const {
    out.clear();
    for (const PackedMinutia& p : m_minutiae.run(s.firstMinutia, count)) out.push_back(unpackMinutia(p, s.origin));
}

void GalleryShard::atGalleryResolution(const Slot& s, std::size_t count, std::vector<CompactMinutia>& out) const {
    unpack(s, count, out);
    toGalleryResolution(out, s.dpi);
}

void GalleryShard::templatesOf(int userId, std::vector<Features>& out) const {
    if (userId == 0) return;
    std::shared_lock lock(m_mutex);
    for (const Slot& s : m_slots) {
        if (s.userId != userId) continue;
        std::vector<CompactMinutia> storedRun;
        unpack(s, s.minutiaCount(), storedRun);
        const std::span<const CompactMinutia> stored = storedRun;
        // The main view back in its own order: each coded minutia to where it came from, the others
        // into the places left, in the order they kept.
        const std::size_t mainSize = s.viewSizes[0];
        std::vector<CompactMinutia> main(mainSize);
        std::vector<std::uint8_t> taken(mainSize, 0);
        const auto sources = m_codeSources.run(s.firstCode, s.codeCount);
        for (std::size_t k = 0; k < s.codeCount; ++k) {
            main[sources[k]] = stored[k];
            taken[sources[k]] = 1;
        }
        std::size_t next = s.codeCount;
        for (std::size_t i = 0; i < mainSize; ++i)
            if (!taken[i]) main[i] = stored[next++];
        Features features = expandMinutiae(main, s.dpi);
        std::size_t views = kMaxTemplateViews;
        while (views > 1 && s.viewSizes[views - 1] == 0) --views;
        std::size_t first = mainSize;
        for (std::size_t v = 1; v < views; ++v) {
            features.otherViews.push_back(expandMinutiae(stored.subspan(first, s.viewSizes[v]), s.dpi).minutiae);
            first += s.viewSizes[v];
        }
        out.push_back(std::move(features));
    }
}

std::size_t GalleryShard::templateCount() const {
    std::shared_lock lock(m_mutex);
    return m_live;
}

std::size_t GalleryShard::memoryBytes() const {
    std::shared_lock lock(m_mutex);
    std::size_t bytes = sizeof(*this) + m_slots.capacity() * sizeof(Slot) + m_minutiae.memoryBytes() + m_codes.memoryBytes() +
                        m_codeSources.memoryBytes() +
                        m_postings.capacity() * sizeof(m_postings[0]);
    for (const auto& p : m_postings) bytes += p.capacity() * sizeof(std::uint32_t);
    return bytes;
}

void GalleryShard::rankByVotes(std::span<const PairKey> probeKeys, std::vector<std::pair<float, std::uint32_t>>& ranked) const {
    // Each key shared with a template votes for the rotation it implies; a true mate's votes pile
    // up on one rotation while chance agreements scatter.
    thread_local std::vector<std::uint8_t> rotationVotes;
    thread_local std::vector<std::uint16_t> votes;
    rotationVotes.assign(m_slots.size() * kMaxTemplateViews * kRotationBins, 0);
    // Raw pointers: stores through a byte pointer may alias anything, which would otherwise make the
    // compiler reload the vectors' bounds on every vote.
    std::uint8_t* const tally = rotationVotes.data();
    for (const PairKey& k : probeKeys) {
        const std::vector<std::uint32_t>& list = m_postings[k.key];
        const std::uint32_t* entry = list.data();
        const std::uint32_t* const end = entry + list.size();
        const std::uint32_t line = k.line;
        for (; entry != end; ++entry) {
            const std::uint32_t rotation = (line - *entry) & 0xFF;
            std::uint8_t& v = tally[(*entry >> 8) * kRotationBins + rotation / (256 / kRotationBins)];
            v = static_cast<std::uint8_t>(v + (v < 255));
        }
    }
    // Count each view's best run of three neighbouring bins (34 degrees), so that a rotation near a
    // bin edge does not have its votes split.
    const std::size_t units = m_slots.size() * kMaxTemplateViews;
    votes.assign(units, 0);
    // The bins widened and wrapped into a run of their own, so the compiler can add and compare many
    // at a time (three views per template make this three times the work it was).
    for (std::size_t unit = 0; unit < units; ++unit) {
        const std::uint8_t* v = tally + unit * kRotationBins;
        std::array<std::int16_t, kRotationBins + 2> w;
        for (std::size_t b = 0; b < kRotationBins; ++b) w[b] = v[b];
        w[kRotationBins] = v[0];
        w[kRotationBins + 1] = v[1];
        std::int16_t best = 0;
        for (std::size_t b = 0; b < kRotationBins; ++b)
            best = std::max(best, static_cast<std::int16_t>(w[b] + w[b + 1] + w[b + 2]));
        votes[unit] = static_cast<std::uint16_t>(best);
    }

    // Chance agreement grows with a view's pair count, but not in proportion: the best run of a few
    // scattered votes holds most of them, that of many a smaller share. A chance level in proportion
    // to the pairs (measured over the slice) therefore expected too much of dense views, and the
    // mates of dense templates sank among the chance agreements. So chance is measured over the slice
    // among views of about the same pair count (Slot::chanceGroups), and a template ranks by how many
    // of their spreads its best view's best run stands above their mean.
    // Each group's mean and spread. A group of few views borrows until it has enough: first the votes of
    // the sparser groups below it as they are, then those of denser groups scaled down in proportion to
    // the pairs (denser views draw more chance votes, though not in proportion, so a thin group is never
    // measured against more than its own pairs would draw). Twice: the second time without the views that stood out the first time, since a mate's
    // views (or a near copy's) would otherwise widen the spread they are measured by, most in the
    // thinly filled groups of dense templates and in small galleries.
    constexpr double kEnough = 64;
    constexpr float kStandsOut = 3.0f;
    std::array<float, kChanceGroups> mean{}, spread{};
    for (int round = 0; round < 2; ++round) {
        std::array<double, kChanceGroups> sum{}, sumSquares{}, count{};
        for (std::size_t slot = 0; slot < m_slots.size(); ++slot) {
            const Slot& s = m_slots[slot];
            if (s.userId == 0) continue;
            for (std::size_t v = 0; v < kMaxTemplateViews; ++v) {
                if (s.viewSizes[v] == 0) continue;
                const std::size_t g = s.chanceGroups[v];
                const float n = votes[slot * kMaxTemplateViews + v];
                if (round > 0 && n - mean[g] > kStandsOut * spread[g]) continue;
                sum[g] += n;
                sumSquares[g] += static_cast<double>(n) * n;
                count[g] += 1;
            }
        }
        for (std::size_t g = 0; g < kChanceGroups; ++g) {
            double n = count[g], s1 = sum[g], s2 = sumSquares[g];
            for (std::size_t d = 1; n < kEnough && d <= g; ++d) {
                n += count[g - d];
                s1 += sum[g - d];
                s2 += sumSquares[g - d];
            }
            for (std::size_t d = 1; n < kEnough && g + d < kChanceGroups; ++d) {
                const double r = pairsOf(g) / pairsOf(g + d);
                n += count[g + d];
                s1 += r * sum[g + d];
                s2 += r * r * sumSquares[g + d];
            }
            const double m = n > 0 ? s1 / n : 0.0;
            mean[g] = static_cast<float>(m);
            // Half a vote added: a group whose views all drew the same run does not divide by zero.
            spread[g] = static_cast<float>(std::sqrt(std::max(n > 1 ? s2 / n - m * m : 0.0, 0.0)) + 0.5);
        }
    }
    ranked.clear();
    for (std::uint32_t slot = 0; slot < m_slots.size(); ++slot) {
        const Slot& s = m_slots[slot];
        if (s.userId == 0) continue;
        float evidence = -1e30f;
        for (std::size_t v = 0; v < kMaxTemplateViews; ++v) {
            const std::size_t unit = slot * kMaxTemplateViews + v;
            const std::uint16_t n = votes[unit];
            if (n == 0) continue;
            evidence = std::max(evidence, (n - mean[s.chanceGroups[v]]) / spread[s.chanceGroups[v]]);
        }
        ranked.emplace_back(evidence, slot);
    }
}

GalleryCandidate GalleryShard::candidate(std::uint32_t slot, float votes, float coarse) const {
    const Slot& s = m_slots[slot];
    GalleryCandidate c{votes, coarse, s.userId, {}, s.viewSizes};
    atGalleryResolution(s, s.minutiaCount(), c.minutiae);
    return c;
}

void GalleryShard::rank(const GalleryQuery& query, std::vector<GalleryCandidate>& out) const {
    std::shared_lock lock(m_mutex);
    thread_local std::vector<std::pair<float, std::uint32_t>> ranked;
    rankByVotes(query.keys, ranked);
    const auto better = [](const auto& a, const auto& b) { return a.first > b.first || (a.first == b.first && a.second < b.second); };
    const bool coarse = query.byCoarse > 0 && query.coarse != nullptr;
    const std::size_t pool = std::min(ranked.size(), coarse ? std::max(query.coarsePool, query.byVotes) : query.byVotes);
    const std::size_t votesTaken = std::min(query.byVotes, pool);
    // Only the leaders by votes need an order; the rest of the pool is a set.
    const auto at = [&](std::size_t n) { return ranked.begin() + static_cast<std::ptrdiff_t>(n); };
    if (pool < ranked.size()) std::nth_element(ranked.begin(), at(pool), ranked.end(), better);
    if (votesTaken < pool) std::nth_element(ranked.begin(), at(votesTaken), at(pool), better);
    std::sort(ranked.begin(), at(votesTaken), better);
    if (!coarse) {
        for (std::size_t i = 0; i < votesTaken; ++i)
            if (ranked[i].first > -1e30f) out.push_back(candidate(ranked[i].second, ranked[i].first, 0));
        return;
    }

    // Chance matches that score high in full rarely stand out by their pair keys, so the whole pool
    // is compared coarsely too and its best go forward as well.
    thread_local CoarseTemplate other;
    thread_local std::vector<CompactMinutia> scaled;
    thread_local std::vector<std::pair<float, std::uint32_t>> byCoarse; // (similarity, index into ranked)
    byCoarse.clear();
    for (std::size_t i = 0; i < pool; ++i) {
        const Slot& s = m_slots[ranked[i].second];
        atGalleryResolution(s, s.codeCount, scaled);
        other.assign(scaled, m_codes.run(s.firstCode, s.codeCount));
        byCoarse.emplace_back(static_cast<float>(coarseSimilarity(*query.coarse, other)), static_cast<std::uint32_t>(i));
    }
    for (std::size_t i = 0; i < votesTaken; ++i)
        if (ranked[i].first > -1e30f) out.push_back(candidate(ranked[i].second, ranked[i].first, byCoarse[i].first));
    const std::size_t take = std::min(query.byCoarse, byCoarse.size());
    std::partial_sort(byCoarse.begin(), byCoarse.begin() + static_cast<std::ptrdiff_t>(take), byCoarse.end(), better);
    for (std::size_t k = 0; k < take; ++k) {
        const std::uint32_t i = byCoarse[k].second;
        if (byCoarse[k].first <= 0) break;
        if (i < votesTaken && ranked[i].first > -1e30f) continue; // already put forward
        out.push_back(candidate(ranked[i].second, ranked[i].first, byCoarse[k].first));
    }
}

} // namespace fp

#pragma once
// One slice of the 1:N gallery: compact templates with their minutia codes, and an inverted index
// from minutia-pair keys to the templates holding them. Readers (ranking) share the slice; writers
// (add, remove) hold it alone.
#include "core/Features.h"
#include "match/ChunkedStore.h"
#include "match/CoarseMatcher.h"
#include "match/CompactTemplate.h"
#include "match/MinutiaCode.h"
#include "match/PackedMinutia.h"

#include <array>
#include <cstdint>
#include <shared_mutex>
#include <span>
#include <vector>

namespace fp {

struct GalleryCandidate {
    float votes = 0;  // first-stage evidence, higher is more promising
    float coarse = 0; // coarse similarity (0 when not compared)
    int userId = 0;
    std::vector<CompactMinutia> minutiae; // a copy of every view's, so the full match needs no lock
    std::array<std::uint8_t, kMaxTemplateViews> viewSizes{}; // minutiae of each view, main view first
};

// The pair keys of a template's views, view by view.
struct GalleryKeys {
    std::vector<PairKey> keys;
    std::array<std::uint32_t, kMaxTemplateViews> perView{};
};

// A template as a slice stores it, worked out before any lock is taken (most of an add's cost): the
// minutiae at the template's own resolution, those with codes first (most central first), then the
// main view's others in their order, then the further views; the place in the main view each coded
// minutia came from; the pair keys of every view.
struct GalleryEntry {
    std::vector<PackedMinutia> minutiae;
    MinutiaOrigin origin;
    bool fits = true; // false when the minutiae spread further than a packed minutia reaches
    std::vector<MinutiaCode> codes;
    std::vector<std::uint8_t> codeSources;
    std::array<std::uint8_t, kMaxTemplateViews> viewSizes{};
    std::uint16_t dpi = 500;
    GalleryKeys keys;
};

// What one search asks of a slice.
struct GalleryQuery {
    std::span<const PairKey> keys;   // the probe's lookup keys
    const CoarseTemplate* coarse;    // the probe's codes
    std::size_t byVotes = 0;         // best templates by votes to put forward
    std::size_t coarsePool = 0;      // best templates by votes that get the coarse comparison
    std::size_t byCoarse = 0;        // best of those by coarse similarity to put forward
};

class GalleryShard {
public:
    // Codes are kept for at most this many minutiae of a template, the most central usable ones
    // (stored first): the coarse stage needs a print's core, and a dense template's codes would
    // otherwise take more room than everything else about it.
    static constexpr std::size_t kMaxCodes = 24;

    GalleryShard();

    // minutiae: the main view at the template's own resolution `dpi` (compactMinutiaeAsTaken()).
    // codes: one per minutia of the main view (minutiaCodes() of it at the gallery's resolution).
    // otherViews: the template's further views, as the main view; their pairs are indexed, they carry no codes.
    static GalleryEntry entry(int dpi, std::span<const CompactMinutia> minutiae, std::span<const MinutiaCode> codes,
                              std::span<const std::vector<CompactMinutia>> otherViews = {});
    // False when the slice is full (2^24 templates, the most an index entry can name) or the entry does
    // not fit.
    bool add(int userId, const GalleryEntry& entry);
    std::size_t remove(int userId);
    // Appends the user's templates as they were added (each view's minutiae in their order, at the
    // template's resolution): what a full comparison of the user's own needs, without a copy elsewhere.
    void templatesOf(int userId, std::vector<Features>& out) const;
    std::size_t templateCount() const;
    std::size_t memoryBytes() const;

    // Appends to out the slice's candidates for a full comparison: the best by pair-key votes, and
    // the best of the leading pool by coarse similarity (each template once, with both values).
    void rank(const GalleryQuery& query, std::vector<GalleryCandidate>& out) const;

private:
    struct Slot {
        int userId;                // 0 once removed
        std::uint32_t firstMinutia;
        std::uint32_t firstCode;
        // Each view's indexed pairs as their chance group (quarter steps of log2(1 + pairs)): views of
        // one group are measured against each other's votes.
        std::array<std::uint8_t, kMaxTemplateViews> chanceGroups;
        std::array<std::uint8_t, kMaxTemplateViews> viewSizes; // as the compact template: at most 255 each
        std::uint8_t codeCount;    // codes of the first minutiae (the main view's)
        std::uint16_t dpi;         // resolution of the stored minutiae
        MinutiaOrigin origin;
        // Of all views together.
        std::size_t minutiaCount() const { return std::size_t{viewSizes[0]} + viewSizes[1] + viewSizes[2]; }
    };
    static_assert(kMaxTemplateViews == 3);
    static GalleryKeys templateKeys(std::span<const CompactMinutia> minutiae, int dpi,
                                     const std::array<std::uint8_t, kMaxTemplateViews>& viewSizes);
    // The first `count` of a slot's stored minutiae, as stored (at the template's resolution) and at
    // the gallery's (500 dpi).
    void unpack(const Slot& s, std::size_t count, std::vector<CompactMinutia>& out) const;
    void atGalleryResolution(const Slot& s, std::size_t count, std::vector<CompactMinutia>& out) const;
    void indexSlot(std::uint32_t slot, const GalleryKeys& keys);
    std::uint32_t appendCodes(std::span<const MinutiaCode> codes, std::span<const std::uint8_t> sources);
    void compact();
    // Slots by first-stage evidence, best first (live templates only, those without votes last).
    void rankByVotes(std::span<const PairKey> keys, std::vector<std::pair<float, std::uint32_t>>& ranked) const;
    GalleryCandidate candidate(std::uint32_t slot, float votes, float coarse) const;

    mutable std::shared_mutex m_mutex;
    std::vector<Slot> m_slots;
    // Runs of at most 3 x 255 minutiae (every view) and kMaxCodes codes per template. The minutiae with
    // codes come first, most central first, then the main view's others in their order, then the
    // further views; m_codeSources names the place in the main view each coded minutia came from.
    using MinutiaStore = ChunkedStore<PackedMinutia, 14>;
    using CodeStore = ChunkedStore<MinutiaCode, 12>;
    using SourceStore = ChunkedStore<std::uint8_t, 12>; // appended with the codes: the same positions
    MinutiaStore m_minutiae;
    CodeStore m_codes; // Slot::codeCount per template
    SourceStore m_codeSources;
    // Per pair key: (slot << 8 | line direction) of every stored pair with that key.
    std::vector<std::vector<std::uint32_t>> m_postings;
    std::size_t m_live = 0;
    std::size_t m_deadMinutiae = 0;
};

} // namespace fp

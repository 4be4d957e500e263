#pragma once
// One slice of the 1:N gallery: compact templates with their minutia codes, and an inverted index
// from minutia-pair keys to the templates holding them. Readers (ranking) share the slice; writers
// (add, remove) hold it alone.
#include "match/ChunkedStore.h"
#include "match/CoarseMatcher.h"
#include "match/CompactTemplate.h"
#include "match/MinutiaCode.h"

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

    // False when the slice is full (2^24 templates, the most an index entry can name).
    // codes: one per minutia of the main view (minutiaCodes()), whose minutiae are stored reordered.
    // otherViews: the template's further views; their pairs are indexed, they carry no codes.
    bool add(int userId, std::span<const CompactMinutia> minutiae, std::span<const MinutiaCode> codes,
             std::span<const std::vector<CompactMinutia>> otherViews = {});
    std::size_t remove(int userId);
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
        std::uint16_t pairCount;
        std::uint16_t minutiaCount; // of all views together
        std::array<std::uint8_t, kMaxTemplateViews> viewSizes; // as the compact template: at most 255 each
        std::uint8_t codeCount;    // codes of the first minutiae (the main view's)
    };
    static std::vector<PairKey> templateKeys(std::span<const CompactMinutia> minutiae,
                                             const std::array<std::uint8_t, kMaxTemplateViews>& viewSizes);
    void indexSlot(std::uint32_t slot, std::span<const PairKey> keys);
    void compact();
    // Slots by first-stage evidence, best first (live templates only, those without votes last).
    void rankByVotes(std::span<const PairKey> keys, std::vector<std::pair<float, std::uint32_t>>& ranked) const;
    GalleryCandidate candidate(std::uint32_t slot, float votes, float coarse) const;

    mutable std::shared_mutex m_mutex;
    std::vector<Slot> m_slots;
    // Runs of at most 3 x 255 minutiae (every view) and kMaxCodes codes per template.
    using MinutiaStore = ChunkedStore<CompactMinutia, 14>;
    using CodeStore = ChunkedStore<MinutiaCode, 12>;
    MinutiaStore m_minutiae;
    CodeStore m_codes; // Slot::codeCount per template
    // Per pair key: (slot << 8 | line direction) of every stored pair with that key.
    std::vector<std::vector<std::uint32_t>> m_postings;
    std::size_t m_live = 0;
    std::size_t m_deadMinutiae = 0;
};

} // namespace fp

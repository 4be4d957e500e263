#pragma once
// One slice of the 1:N gallery: compact templates and an inverted index from minutia-pair keys to
// the templates holding them. Readers (ranking) share the slice; writers (add, remove) hold it alone.
#include "match/CompactTemplate.h"

#include <cstdint>
#include <shared_mutex>
#include <span>
#include <vector>

namespace fp {

struct GalleryCandidate {
    float rank = 0;  // first-stage evidence, higher is more promising
    int userId = 0;
    std::vector<CompactMinutia> minutiae; // a copy, so the full match needs no lock
};

class GalleryShard {
public:
    GalleryShard();

    // False when the slice is full (2^24 templates, the most an index entry can name).
    bool add(int userId, std::span<const CompactMinutia> minutiae);
    std::size_t remove(int userId);
    std::size_t templateCount() const;
    std::size_t memoryBytes() const;

    // The best `limit` templates by the share of the probe's pair keys they hold, appended to out.
    void rank(std::span<const PairKey> probeKeys, std::size_t probePairs, std::size_t limit,
              std::vector<GalleryCandidate>& out) const;

private:
    struct Slot {
        int userId;                // 0 once removed
        std::uint32_t firstMinutia;
        std::uint16_t minutiaCount;
        std::uint16_t pairCount;
    };
    void indexSlot(std::uint32_t slot);
    void compact();

    mutable std::shared_mutex m_mutex;
    std::vector<Slot> m_slots;
    std::vector<CompactMinutia> m_minutiae;
    // Per pair key: (slot << 8 | line direction) of every stored pair with that key.
    std::vector<std::vector<std::uint32_t>> m_postings;
    std::size_t m_live = 0;
    std::size_t m_deadMinutiae = 0;
};

} // namespace fp

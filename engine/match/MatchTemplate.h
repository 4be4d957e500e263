#pragma once
// A finger's minutiae made ready for fast comparison: positions in 500 dpi units with y up, and one
// bit-vector cylinder (local descriptor) per usable minutia. Immutable once made, so one prepared
// template may be compared from any number of threads.
#include "core/Features.h"
#include "match/CylinderParams.h"

#include <cstdint>
#include <span>
#include <vector>

namespace fp {

struct PreparedMinutia {
    float x = 0;     // 500 dpi pixels, x to the right
    float y = 0;     // 500 dpi pixels, y up (so angles are ordinary counter-clockwise angles)
    float angle = 0; // radians [0, 2pi)
};

class MatchTemplate {
public:
    static constexpr std::size_t kMaxMinutiae = 255; // as many as an ISO 19794-2 view can hold

    MatchTemplate() = default;

    // Minutiae whose neighbourhood gave a usable cylinder, in increasing angle; the others take no
    // part in matching.
    std::size_t size() const { return m_minutiae.size(); }
    bool empty() const { return m_minutiae.empty(); }
    const PreparedMinutia& minutia(std::size_t i) const { return m_minutiae[i]; }
    std::span<const PreparedMinutia> minutiae() const { return m_minutiae; }

    std::span<const std::uint64_t> cells(std::size_t i) const {
        return {m_cells.data() + i * mcc::kCylinderWords, mcc::kCylinderWords};
    }
    std::span<const std::uint64_t> validMask(std::size_t i) const {
        return {m_masks.data() + i * kMaskStride, mcc::kSpatialWords};
    }
    // The mask repeated to fill two layers, so vector code can apply it without shuffling.
    const std::uint64_t* doubledMask(std::size_t i) const { return m_masks.data() + i * kMaskStride; }
    int validCount(std::size_t i) const { return m_validCounts[i]; }
    // Cells set in the cylinder, and whether every cell within the radius lies inside the print:
    // two such cylinders compare without masking.
    int setCount(std::size_t i) const { return m_setCounts[i]; }
    bool fullyInside(std::size_t i) const { return m_validCounts[i] == kDiscCells; }
    static constexpr int kDiscCells = 208; // cells of the 16 x 16 square within the radius

    std::size_t memoryBytes() const;

private:
    friend MatchTemplate prepareTemplate(const Features& features);

    std::vector<PreparedMinutia> m_minutiae;
    std::vector<std::uint64_t> m_cells;      // kCylinderWords per minutia: layer-major, then spatial cells
    static constexpr std::size_t kMaskStride = 2 * mcc::kSpatialWords;
    std::vector<std::uint64_t> m_masks;      // per minutia: cells inside radius and print area, twice
    std::vector<std::uint16_t> m_validCounts; // bits set in each mask
    std::vector<std::uint16_t> m_setCounts;   // bits set in each cylinder
};

// Thread-safe; never fails (a template with too few usable minutiae simply matches nothing).
MatchTemplate prepareTemplate(const Features& features);

} // namespace fp

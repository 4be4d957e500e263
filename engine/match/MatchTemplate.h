#pragma once
// A finger's minutiae made ready for fast comparison: positions in 500 dpi units with y up, and one
// bit-vector cylinder (local descriptor) per usable minutia. Immutable once made, so one prepared
// template may be compared from any number of threads.
#include "core/Features.h"
#include "match/ConvexHull.h"
#include "match/CylinderParams.h"

#include <cstdint>
#include <span>
#include <vector>

namespace fp {

struct PreparedMinutia {
    float x = 0;     // 500 dpi pixels, x to the right
    float y = 0;     // 500 dpi pixels, y up (so angles are ordinary counter-clockwise angles)
    float angle = 0; // radians [0, 2pi)
    float unmatedWeight = 1; // how much it counts among the common minutiae when it finds no partner
    MinutiaType type = MinutiaType::Other; // Other: the template does not say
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
    // Every minutia of the print, those without a cylinder too (near the edge, or alone), and the
    // print's area (their convex hull): for counting the minutiae two aligned prints share.
    std::span<const PreparedMinutia> allMinutiae() const { return m_allMinutiae; }
    const ConvexHull& area() const { return m_area; }
    // allMinutiae() by place: square cells of `cell` pixels (at least kPlaceCell) from (x0, y0), row by
    // row; cell k = cy * columns + cx holds entries start[k] .. start[k + 1] of the arrays below (the
    // minutia's index in allMinutiae() and its position and direction).
    static constexpr float kPlaceCell = 20.0f;
    static constexpr int kMaxPlaceColumns = 64; // so that a template with absurd coordinates stays small
    struct Places {
        float x0 = 0, y0 = 0, cell = kPlaceCell;
        int columns = 0, rows = 0;
        std::vector<std::uint16_t> start;
        std::vector<std::uint8_t> placed;
        std::vector<float> x, y, angle;
    };
    const Places& places() const { return m_places; }
    // Minutiae per square pixel of the print's area (the area taken as at least kMinArea).
    float density() const { return m_density; }
    static constexpr double kMinArea = 1000.0;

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
    std::vector<PreparedMinutia> m_allMinutiae;
    Places m_places;
    float m_density = 0;
    ConvexHull m_area;
    std::vector<std::uint64_t> m_cells;      // kCylinderWords per minutia: layer-major, then spatial cells
    static constexpr std::size_t kMaskStride = 2 * mcc::kSpatialWords;
    std::vector<std::uint64_t> m_masks;      // per minutia: cells inside radius and print area, twice
    std::vector<std::uint16_t> m_validCounts; // bits set in each mask
    std::vector<std::uint16_t> m_setCounts;   // bits set in each cylinder
};

// Thread-safe; never fails (a template with too few usable minutiae simply matches nothing).
MatchTemplate prepareTemplate(const Features& features);

} // namespace fp

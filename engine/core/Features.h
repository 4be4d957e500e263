#pragma once
// What extraction yields and templates carry: the minutiae of one finger impression.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace fp {

enum class MinutiaType : std::uint8_t { Other = 0, Ending = 1, Bifurcation = 2 };

// Coordinates are pixels of the source image (origin top-left, y down). The angle is in radians,
// in [0, 2*pi), measured counter-clockwise from the x axis as seen on screen (so the unit vector
// of a minutia is (cos a, -sin a) in image coordinates), the ISO 19794-2 convention.
struct Minutia {
    float x = 0;
    float y = 0;
    float angle = 0;
    MinutiaType type = MinutiaType::Other;
    std::uint8_t quality = 0; // 0..100, 100 = certain
};

// A registration template may carry several impressions (views) of its finger: `minutiae` is the main
// view (the one exported and shown), `otherViews` the further accepted samples, each in its own image's
// coordinates (same sensor, size and resolution). A probe is scored against the view that agrees best.
inline constexpr std::size_t kMaxTemplateViews = 3;

struct Features {
    int width = 0;  // size of the source image in pixels
    int height = 0;
    int dpi = 500;  // resolution of the coordinates
    int quality = 0; // image quality 0..100 (0 = unusable)
    std::vector<Minutia> minutiae;
    std::vector<std::vector<Minutia>> otherViews; // at most kMaxTemplateViews - 1

    std::size_t viewCount() const { return 1 + otherViews.size(); }
    // View i (0 = the main one) as a single-view template.
    Features view(std::size_t i) const {
        Features one{width, height, dpi, quality, i == 0 ? minutiae : otherViews.at(i - 1), {}};
        return one;
    }
};

} // namespace fp

#pragma once
// What extraction yields and templates carry: the minutiae of one finger impression.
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

struct Features {
    int width = 0;  // size of the source image in pixels
    int height = 0;
    int dpi = 500;  // resolution of the coordinates
    int quality = 0; // image quality 0..100 (0 = unusable)
    std::vector<Minutia> minutiae;
};

} // namespace fp

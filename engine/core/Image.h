#pragma once
// An 8-bit grayscale fingerprint image: row-major, 0 = black (ridge), 255 = white (valley/background).
#include <cstdint>
#include <vector>

namespace fp {

struct Image {
    int width = 0;
    int height = 0;
    int dpi = 500; // scan resolution in dots per inch
    std::vector<std::uint8_t> pixels;

    Image() = default;
    Image(int w, int h, int resolution = 500, std::uint8_t fill = 255);

    bool empty() const { return width <= 0 || height <= 0 || pixels.empty(); }
    std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    std::uint8_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

} // namespace fp

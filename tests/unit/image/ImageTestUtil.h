#pragma once
#include "core/Image.h"

#include <cstdint>
#include <vector>

namespace fp::test {

// A small image with a gradient and a diagonal stripe, so row order and orientation errors show.
inline Image patternImage(int width = 23, int height = 17, int dpi = 500) {
    Image image(width, height, dpi);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.at(x, y) = static_cast<std::uint8_t>((x * 11 + y * 3 + ((x + y) % 5 == 0 ? 128 : 0)) & 0xFF);
    return image;
}

inline void put16(std::vector<std::uint8_t>& b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    put16(b, static_cast<std::uint16_t>(v));
    put16(b, static_cast<std::uint16_t>(v >> 16));
}

} // namespace fp::test

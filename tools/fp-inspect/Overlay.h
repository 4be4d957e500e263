#pragma once
// Draws an impression with what extraction found in it: background blocks tinted, ridge centre lines,
// minutiae with their directions.
#include "core/Features.h"
#include "core/Image.h"
#include "extract/Extractor.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fp::inspect {

struct Rgb {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels; // r, g, b per pixel

    Rgb(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h * 3, 255) {}
    void set(int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b);
};

// The impression drawn at (left, 0) of the canvas.
void drawOverlay(Rgb& canvas, int left, const Image& image, const Features& features, const ExtractionTrace& trace);

// Binary PPM (P6); ImageMagick turns it into PNG.
bool writePpm(const Rgb& canvas, const std::string& path);

} // namespace fp::inspect

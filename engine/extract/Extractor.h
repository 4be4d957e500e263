#pragma once
// Minutiae extraction: image in, minutiae (in the image's own pixels) and an image quality out.
#include "core/Features.h"
#include "core/Image.h"
#include "core/Result.h"
#include "extract/Plane.h"

#include <cstdint>

namespace fp {

struct ExtractorOptions {
    // Keep only the best minutiae by quality (0 = keep all). Matchers that pay per minutia ask for this.
    int maxMinutiae = 0;
};

// What the extraction saw on the way, for inspection tools: in working pixels (500 dpi).
struct ExtractionTrace {
    float scale = 1;                  // working pixels per source pixel
    Plane<std::uint8_t> blockMask;    // the print's 8 x 8 blocks
    Plane<std::uint8_t> ridges;       // the ridge centre lines
    Plane<float> filtered;            // the filtered image the ridges were drawn from (ridges > 0)
};

// Thread-safe. Scans of 450..600 dpi (any resolution, really) are brought to 500 dpi internally;
// coordinates come back in source pixels and Features.dpi is the source resolution.
// An empty image is an error; an image without a usable print gives quality 0 and no minutiae.
Result<Features> extractFeatures(const Image& image);
Result<Features> extractFeatures(const Image& image, const ExtractorOptions& options);
Result<Features> extractFeatures(const Image& image, const ExtractorOptions& options, ExtractionTrace* trace);

} // namespace fp

#pragma once
// Minutiae extraction: image in, minutiae (in the image's own pixels) and an image quality out.
#include "core/Features.h"
#include "core/Image.h"
#include "core/Result.h"

namespace fp {

struct ExtractorOptions {
    // Keep only the best minutiae by quality (0 = keep all). Matchers that pay per minutia ask for this.
    int maxMinutiae = 0;
};

// Thread-safe. Scans of 450..600 dpi (any resolution, really) are brought to 500 dpi internally;
// coordinates come back in source pixels and Features.dpi is the source resolution.
// An empty image is an error; an image without a usable print gives quality 0 and no minutiae.
Result<Features> extractFeatures(const Image& image);
Result<Features> extractFeatures(const Image& image, const ExtractorOptions& options);

} // namespace fp

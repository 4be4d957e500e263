/*
 * Turns the scan's dpi into a scale factor, then resamples the bytes into floats. Scale 1 copies
 * them straight; any other scale uses bilinear sampling with pixel centres aligned.
 */
#include "extract/Resample.h"

#include <algorithm>
#include <cmath>

namespace fp {

float workingScale(int dpi)
{
    // A missing or nonsensical dpi is treated as already working resolution.
    if (dpi <= 0)
        return 1.0f;
    // 1000 dpi gives 0.5; 505 dpi gives about 0.990, within 1%, so it becomes 1.
    const float scale = static_cast<float>(kWorkingDpi) / static_cast<float>(dpi);
    // Within 1% a resample costs time and sharpness for nothing measurable.
    return std::abs(scale - 1.0f) < 0.01f ? 1.0f : scale;
}

void resampleToWorking(const Image& image, float scale, Plane<float>& out)
{
    // Exact comparison holds because workingScale returns the literal 1.0f.
    if (scale == 1.0f) {
        out.width = image.width;
        out.height = image.height;
        out.data.assign(image.pixels.begin(), image.pixels.end());
        return;
    }
    // Rounds the size, and keeps at least one pixel for tiny inputs.
    const int w = std::max(1, static_cast<int>(std::lround(image.width * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(image.height * scale)));
    out.assign(w, h);
    const float inv = 1.0f / scale;
    // Column positions are the same for every row: compute them once.
    std::vector<int> x0s(static_cast<std::size_t>(w));
    std::vector<float> fxs(static_cast<std::size_t>(w));
    for (int x = 0; x < w; ++x) {
        // Maps pixel centres: at scale 0.5, output x=0 lands at source 0.5, midway between pixels
        // 0 and 1.
        const float sx = std::clamp((x + 0.5f) * inv - 0.5f, 0.0f, static_cast<float>(image.width - 1));
        // Capping x0 at width-2 keeps x0+1 inside; the last column then samples with fx near 1.
        const int x0 = std::min(static_cast<int>(sx), std::max(0, image.width - 2));
        x0s[static_cast<std::size_t>(x)] = x0;
        fxs[static_cast<std::size_t>(x)] = image.width > 1 ? sx - static_cast<float>(x0) : 0.0f;
    }
    // A one-pixel-wide image uses the same pixel for both taps.
    const int x1off = image.width > 1 ? 1 : 0;
    for (int y = 0; y < h; ++y) {
        const float sy = std::clamp((y + 0.5f) * inv - 0.5f, 0.0f, static_cast<float>(image.height - 1));
        const int y0 = std::min(static_cast<int>(sy), std::max(0, image.height - 2));
        const float fy = image.height > 1 ? sy - static_cast<float>(y0) : 0.0f;
        const int y1 = image.height > 1 ? y0 + 1 : y0;
        const std::uint8_t* r0 = image.pixels.data() + static_cast<std::size_t>(y0) * image.width;
        const std::uint8_t* r1 = image.pixels.data() + static_cast<std::size_t>(y1) * image.width;
        float* dst = out.row(y);
        for (int x = 0; x < w; ++x) {
            const int x0 = x0s[static_cast<std::size_t>(x)];
            const float fx = fxs[static_cast<std::size_t>(x)];
            const float top = r0[x0] + fx * (r0[x0 + x1off] - r0[x0]);
            const float bottom = r1[x0] + fx * (r1[x0 + x1off] - r1[x0]);
            dst[x] = top + fy * (bottom - top);
        }
    }
}

} // namespace fp

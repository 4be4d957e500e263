#pragma once
// Images for the extraction tests: FVC impressions when present, and generated patterns.
#include "core/Image.h"
#include "image/ImageCodec.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

namespace fp::test {

// nullopt when the shared image sets are absent.
inline std::optional<Image> loadFvc(const std::string& set, const std::string& name, int dpi)
{
    const std::string path = std::string(TAVO_FINGERPRINTS_DIR) + "/fvc2002/" + set + "/" + name + ".tif";
    if (!std::filesystem::exists(path))
        return std::nullopt;
    auto image = loadImageFile(path, dpi);
    if (!image)
        return std::nullopt;
    return std::move(image).value();
}

// Parallel ridges of the given period and direction (radians, image axes), with an optional
// phase singularity at (cx, cy) that starts exactly one extra ridge there: one minutia.
inline Image ridgePattern(int w, int h, float period, float angle, bool withMinutia, float cx = 0, float cy = 0)
{
    Image img(w, h, 500);
    const float nx = -std::sin(angle), ny = std::cos(angle);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float phase = 2 * std::numbers::pi_v<float> * (static_cast<float>(x) * nx + static_cast<float>(y) * ny) / period;
            if (withMinutia)
                phase += std::atan2(static_cast<float>(y) - cy, static_cast<float>(x) - cx);
            img.at(x, y) = static_cast<std::uint8_t>(std::lround(128 + 100 * std::cos(phase)));
        }
    }
    return img;
}

// Rotated a quarter turn clockwise on screen: (x, y) -> (h - 1 - y, x).
inline Image rotateClockwise(const Image& src)
{
    Image out(src.height, src.width, src.dpi);
    for (int y = 0; y < src.height; ++y)
        for (int x = 0; x < src.width; ++x)
            out.at(src.height - 1 - y, x) = src.at(x, y);
    return out;
}

// Bilinear resample to another resolution (stands in for a scanner of that resolution).
inline Image rescale(const Image& src, int dpi)
{
    const float s = static_cast<float>(dpi) / static_cast<float>(src.dpi);
    Image out(static_cast<int>(std::lround(src.width * s)), static_cast<int>(std::lround(src.height * s)), dpi);
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            const float sx = std::clamp((x + 0.5f) / s - 0.5f, 0.0f, static_cast<float>(src.width - 1));
            const float sy = std::clamp((y + 0.5f) / s - 0.5f, 0.0f, static_cast<float>(src.height - 1));
            const int x0 = std::min(static_cast<int>(sx), src.width - 2), y0 = std::min(static_cast<int>(sy), src.height - 2);
            const float fx = sx - x0, fy = sy - y0;
            const float top = src.at(x0, y0) + fx * (src.at(x0 + 1, y0) - src.at(x0, y0));
            const float bottom = src.at(x0, y0 + 1) + fx * (src.at(x0 + 1, y0 + 1) - src.at(x0, y0 + 1));
            out.at(x, y) = static_cast<std::uint8_t>(std::lround(top + fy * (bottom - top)));
        }
    }
    return out;
}

} // namespace fp::test

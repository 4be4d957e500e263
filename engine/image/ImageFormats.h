#pragma once
// The per-format coders behind ImageCodec. Decoders report the file's own resolution in
// Image::dpi (0 when the file has none); ImageCodec decides which resolution wins.
#include "core/Image.h"
#include "core/Result.h"
#include "image/ImageCodec.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace fp::imageformat {

using Bytes = std::span<const std::uint8_t>;

bool isPng(Bytes bytes);
bool isBmp(Bytes bytes);
bool isPnm(Bytes bytes);
bool isTiff(Bytes bytes);
bool isJpeg(Bytes bytes);

Result<Image> decodePng(Bytes bytes);
Result<Image> decodeBmp(Bytes bytes);
Result<Image> decodePnm(Bytes bytes);
Result<Image> decodeTiff(Bytes bytes);
Result<Image> decodeJpeg(Bytes bytes);

Result<std::vector<std::uint8_t>> encodePng(const Image& image);
Result<std::vector<std::uint8_t>> encodeBmp(const Image& image);
Result<std::vector<std::uint8_t>> encodeJpeg(const Image& image, int quality);

// Shared checks, so that every format refuses the same absurd sizes with the same message.
Status checkDimensions(std::int64_t width, std::int64_t height, const char* format);
Status checkWritable(const Image& image);

// ITU-R BT.601 luma in integer arithmetic.
inline std::uint8_t grayOf(unsigned r, unsigned g, unsigned b) {
    return static_cast<std::uint8_t>((77 * r + 150 * g + 29 * b + 128) >> 8);
}

inline int dpiFromDotsPerMeter(double perMeter) {
    return perMeter > 0 && perMeter < 1e6 ? static_cast<int>(perMeter * 0.0254 + 0.5) : 0;
}

} // namespace fp::imageformat

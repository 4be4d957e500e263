#pragma once
// Reading and writing fingerprint images in the common file formats.
// Decoding recognises the format by its first bytes, never by a file name, so an image
// received over the network is handled the same way as one loaded from disk.
#include "core/Image.h"
#include "core/Result.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace fp {

// Resolutions outside this range are treated as absent: several scanners write placeholder
// values (the FVC2002 TIFFs say 1 x 1), and a matcher fed a wild resolution scales wildly.
inline constexpr int kMinPlausibleDpi = 250;
inline constexpr int kMaxPlausibleDpi = 1200;
inline constexpr int kDefaultDpi = 500;

// Larger images are refused before any pixel memory is allocated; a fingerprint is far smaller.
inline constexpr int kMaxImageSide = 16384;
inline constexpr std::int64_t kMaxImagePixels = 64LL * 1024 * 1024;

// PNG, BMP, PGM/PPM (binary), TIFF or JPEG; colour becomes gray. The resolution is the caller's
// dpi when plausible, else the file's when plausible, else 500.
Result<Image> decodeImage(std::span<const std::uint8_t> bytes, int dpi = 0);
Result<Image> loadImageFile(const std::string& path, int dpi = 0);

// The byte forms of the writers, for callers that send rather than store an image.
Result<std::vector<std::uint8_t>> encodeBmp(const Image& image);
Result<std::vector<std::uint8_t>> encodePng(const Image& image);
Result<std::vector<std::uint8_t>> encodeJpeg(const Image& image, int quality = 90);

// 8-bit BMP with a gray palette; the resolution is stored in the file.
Status writeBmp(const Image& image, const std::string& path);
Status writeJpeg(const Image& image, const std::string& path, int quality = 90);
Status writePng(const Image& image, const std::string& path);

// The resolution decodeImage settles on, given the caller's and the file's (0 = none).
int chooseDpi(int callerDpi, int fileDpi);

} // namespace fp

// PNG through libpng's simplified interface, which does every colour, depth and gamma
// conversion to 8-bit gray and reports errors as return values rather than long jumps.
#include "image/ImageFormats.h"

#include <png.h>
#include <zlib.h>

#include <cstring>

namespace fp::imageformat {

namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr std::size_t kIhdrEnd = 8 + 4 + 4 + 13 + 4; // signature, then IHDR's length, type, data, CRC

std::uint32_t be32(Bytes b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) << 24 | static_cast<std::uint32_t>(b[at + 1]) << 16
         | static_cast<std::uint32_t>(b[at + 2]) << 8 | static_cast<std::uint32_t>(b[at + 3]);
}

void appendBe32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

struct ChunkScan {
    int dpi = 0;
    bool complete = false; // the chunk list is whole up to IEND
};

// The simplified interface neither exposes pHYs nor insists on IEND (it stops once the pixels
// are in), so the chunk list is walked here: a file cut just before its end is still refused.
ChunkScan scanChunks(Bytes b) {
    ChunkScan scan;
    std::size_t at = 8;
    while (at + 12 <= b.size()) {
        const std::uint32_t length = be32(b, at);
        if (length > b.size() - at - 12)
            return scan;
        const std::uint8_t* type = &b[at + 4];
        if (std::memcmp(type, "IEND", 4) == 0) {
            scan.complete = true;
            return scan;
        }
        if (std::memcmp(type, "pHYs", 4) == 0 && length == 9 && b[at + 16] == 1)
            scan.dpi = dpiFromDotsPerMeter(be32(b, at + 8));
        at += 12 + static_cast<std::size_t>(length);
    }
    return scan;
}

std::vector<std::uint8_t> physChunk(int dpi) {
    const auto perMeter = static_cast<std::uint32_t>(dpi / 0.0254 + 0.5);
    std::vector<std::uint8_t> chunk;
    appendBe32(chunk, 9);
    chunk.insert(chunk.end(), {'p', 'H', 'Y', 's'});
    appendBe32(chunk, perMeter);
    appendBe32(chunk, perMeter);
    chunk.push_back(1);
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), chunk.data() + 4, 13);
    appendBe32(chunk, static_cast<std::uint32_t>(crc));
    return chunk;
}

} // namespace

bool isPng(Bytes bytes) { return bytes.size() >= 8 && std::memcmp(bytes.data(), kSignature, 8) == 0; }

Result<Image> decodePng(Bytes bytes) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
        Error error = makeError(ErrorCode::CorruptData, std::string("PNG: ") + png.message);
        png_image_free(&png);
        return error;
    }
    if (auto ok = checkDimensions(png.width, png.height, "PNG"); !ok) {
        png_image_free(&png);
        return ok.error();
    }
    const ChunkScan scan = scanChunks(bytes);
    if (!scan.complete) {
        png_image_free(&png);
        return makeError(ErrorCode::CorruptData, "PNG: truncated (no end chunk)");
    }
    png.format = PNG_FORMAT_GRAY;
    Image image(static_cast<int>(png.width), static_cast<int>(png.height), scan.dpi, 255);
    if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr)) {
        Error error = makeError(ErrorCode::CorruptData, std::string("PNG: ") + png.message);
        png_image_free(&png);
        return error;
    }
    png_image_free(&png);
    return image;
}

Result<std::vector<std::uint8_t>> encodePng(const Image& image) {
    if (auto ok = checkWritable(image); !ok)
        return ok.error();
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_GRAY;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, image.pixels.data(), 0, nullptr))
        return makeError(ErrorCode::InvalidArgument, std::string("PNG: ") + png.message);
    std::vector<std::uint8_t> out(size);
    if (!png_image_write_to_memory(&png, out.data(), &size, 0, image.pixels.data(), 0, nullptr))
        return makeError(ErrorCode::InvalidArgument, std::string("PNG: ") + png.message);
    out.resize(size);
    // pHYs must come before the image data; right after IHDR is always valid.
    if (image.dpi > 0 && out.size() > kIhdrEnd) {
        const auto chunk = physChunk(image.dpi);
        out.insert(out.begin() + kIhdrEnd, chunk.begin(), chunk.end());
    }
    return out;
}

} // namespace fp::imageformat

// Windows BMP, read and written by hand: the format is a header and raw rows, and a
// library would add a dependency for forty lines of bounds checks.
#include "image/ImageFormats.h"

#include <array>
#include <cstring>

namespace fp::imageformat {

namespace {

// The file header is 14 bytes, so the info header starts at offset 14.
constexpr std::size_t kFileHeaderSize = 14;
// Compression codes: only uncompressed rows and, for 32-bit pixels, bit fields are decoded.
constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiBitfields = 3;

// Little-endian reads with no bounds check of their own; decodeBmp checks the header length before
// each use.
std::uint32_t le32(Bytes b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8
         | static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::uint16_t le16(Bytes b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

// These write into a buffer that is already sized for the whole file.
void put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void put16(std::vector<std::uint8_t>& out, std::size_t at, std::uint16_t v) {
    out[at] = static_cast<std::uint8_t>(v);
    out[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

Error corrupt(const std::string& why) { return makeError(ErrorCode::CorruptData, "BMP: " + why); }

} // namespace

// Only the 'BM' signature is checked here; decodeBmp validates everything else.
bool isBmp(Bytes bytes) { return bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M'; }

Result<Image> decodeBmp(Bytes bytes) {
    // The file header plus the 12 bytes of the smallest info header must be present before any
    // field is read.
    if (bytes.size() < kFileHeaderSize + 12)
        return corrupt("truncated header");
    // Where the pixel rows begin; this is checked against the headers and the file size further
    // down.
    const std::uint32_t pixelOffset = le32(bytes, 10);
    const std::uint32_t infoSize = le32(bytes, 14);
    // infoSize selects the layout: 12 is the core form, while 40 or more is the Windows form,
    // whose first 40 bytes are read. The whole info header must fit in the file.
    if (infoSize < 12 || kFileHeaderSize + infoSize > bytes.size())
        return corrupt("truncated or invalid info header");

    std::int64_t width = 0;
    std::int64_t height = 0;
    unsigned bitsPerPixel = 0;
    std::uint32_t compression = kBiRgb;
    std::uint32_t paletteUsed = 0;
    int dpi = 0;
    const bool core = infoSize == 12; // OS/2 header: 16-bit sizes, 3-byte palette entries
    if (core) {
        width = le16(bytes, 18);
        height = le16(bytes, 20);
        bitsPerPixel = le16(bytes, 24);
    } else {
        if (infoSize < 40)
            return corrupt("unknown info header size");
        // These are signed 32-bit fields, so a negative height marks top-down rows.
        width = static_cast<std::int32_t>(le32(bytes, 18));
        height = static_cast<std::int32_t>(le32(bytes, 22));
        bitsPerPixel = le16(bytes, 28);
        compression = le32(bytes, 30);
        // Only the horizontal resolution is used; a non-positive or absurd value yields 0, so the
        // caller's or the default dpi wins.
        dpi = dpiFromDotsPerMeter(static_cast<std::int32_t>(le32(bytes, 38)));
        paletteUsed = le32(bytes, 46);
    }
    const bool topDown = height < 0;
    if (topDown)
        height = -height;
    if (auto ok = checkDimensions(width, height, "BMP"); !ok)
        return ok.error();

    // Depths 1, 4 and 8 index the palette, 24 and 32 are direct colour, and every other depth is
    // refused.
    const bool paletted = bitsPerPixel == 1 || bitsPerPixel == 4 || bitsPerPixel == 8;
    if (!paletted && bitsPerPixel != 24 && bitsPerPixel != 32)
        return makeError(ErrorCode::UnsupportedFormat, "BMP: unsupported bit depth " + std::to_string(bitsPerPixel));
    if (!(compression == kBiRgb || (compression == kBiBitfields && bitsPerPixel == 32)))
        return makeError(ErrorCode::UnsupportedFormat, "BMP: compressed BMP is not supported");

    // The palette maps straight to gray levels; a colour palette goes through luma.
    std::array<std::uint8_t, 256> gray{};
    if (paletted) {
        const std::size_t maxEntries = std::size_t{1} << bitsPerPixel;
        // A colours-used count of 0, or one larger than the depth allows, means the full palette:
        // 8 bpp with 0 gives 256 entries. Indices past the entries read stay 0 in gray.
        const std::size_t entries = paletteUsed == 0 || paletteUsed > maxEntries ? maxEntries : paletteUsed;
        const std::size_t entrySize = core ? 3 : 4;
        const std::size_t paletteAt = kFileHeaderSize + infoSize;
        if (paletteAt + entries * entrySize > bytes.size())
            return corrupt("truncated palette");
        for (std::size_t i = 0; i < entries; ++i) {
            const std::size_t e = paletteAt + i * entrySize;
            // Palette entries are stored blue, green, red.
            gray[i] = grayOf(bytes[e + 2], bytes[e + 1], bytes[e]);
        }
    }

    // Rows are padded to whole 32-bit words: 100 pixels at 1 bpp give (100+31)/32*4 = 16 bytes,
    // and at 24 bpp give (2400+31)/32*4 = 300 bytes.
    const std::uint64_t stride = ((static_cast<std::uint64_t>(width) * bitsPerPixel + 31) / 32) * 4;
    // pixelOffset is checked against the size first, so the subtraction cannot wrap; the
    // dimensions were capped above, so stride*height stays well within 64 bits.
    if (pixelOffset < kFileHeaderSize + infoSize || pixelOffset > bytes.size()
        || stride * static_cast<std::uint64_t>(height) > bytes.size() - pixelOffset)
        return corrupt("truncated pixel data");

    Image image(static_cast<int>(width), static_cast<int>(height), dpi, 255);
    for (int y = 0; y < image.height; ++y) {
        // Bottom-up files store the last image row first, so output row y reads source row
        // height-1-y.
        const int sourceRow = topDown ? y : image.height - 1 - y;
        const std::uint8_t* row = bytes.data() + pixelOffset + stride * static_cast<std::uint64_t>(sourceRow);
        std::uint8_t* out = &image.pixels[static_cast<std::size_t>(y) * image.width];
        const int w = image.width;
        switch (bitsPerPixel) { // one loop per depth: the switch stays out of the pixel loop
        case 1:
            for (int x = 0; x < w; ++x)
                out[x] = gray[(row[x >> 3] >> (7 - (x & 7))) & 1];
            break;
        case 4:
            for (int x = 0; x < w; ++x)
                out[x] = gray[(row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15];
            break;
        case 8:
            for (int x = 0; x < w; ++x)
                out[x] = gray[row[x]];
            break;
        case 24:
            for (int x = 0; x < w; ++x)
                out[x] = grayOf(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
            break;
        // Only 32 bpp reaches here; the first three bytes of each pixel are read as blue, green,
        // red and the fourth byte is skipped.
        default:
            for (int x = 0; x < w; ++x)
                out[x] = grayOf(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
            break;
        }
    }
    return image;
}

// Writes an 8-bit bottom-up BMP with a 40-byte info header and a 256-entry identity gray palette,
// so each stored byte is the gray level itself.
Result<std::vector<std::uint8_t>> encodeBmp(const Image& image) {
    if (auto ok = checkWritable(image); !ok)
        return ok.error();
    constexpr std::size_t infoSize = 40;
    constexpr std::size_t paletteSize = 256 * 4;
    const std::size_t headerSize = kFileHeaderSize + infoSize + paletteSize;
    // Each row is rounded up to a multiple of 4 bytes (width 101 gives 104); the padding stays
    // zero from the vector's initialisation.
    const std::size_t stride = (static_cast<std::size_t>(image.width) + 3) & ~std::size_t{3};
    const std::size_t total = headerSize + stride * static_cast<std::size_t>(image.height);
    std::vector<std::uint8_t> out(total, 0);
    out[0] = 'B';
    out[1] = 'M';
    put32(out, 2, static_cast<std::uint32_t>(total));
    put32(out, 10, static_cast<std::uint32_t>(headerSize));
    put32(out, 14, infoSize);
    put32(out, 18, static_cast<std::uint32_t>(image.width));
    put32(out, 22, static_cast<std::uint32_t>(image.height)); // positive: bottom-up, the common form
    // One plane at 8 bits per pixel; compression at offset 30 stays 0 (uncompressed) from the zero
    // fill.
    put16(out, 26, 1);
    put16(out, 28, 8);
    put32(out, 34, static_cast<std::uint32_t>(stride * static_cast<std::size_t>(image.height)));
    // Dots per inch become dots per metre, rounded: 500 dpi gives 19685, and an image with no
    // resolution writes 0.
    const auto perMeter = static_cast<std::uint32_t>(image.dpi > 0 ? image.dpi / 0.0254 + 0.5 : 0);
    put32(out, 38, perMeter);
    put32(out, 42, perMeter);
    put32(out, 46, 256);
    for (std::size_t i = 0; i < 256; ++i) {
        const std::size_t e = kFileHeaderSize + infoSize + i * 4;
        // Blue, green and red all equal i, giving gray level i; the fourth byte stays zero.
        out[e] = out[e + 1] = out[e + 2] = static_cast<std::uint8_t>(i);
    }
    for (int y = 0; y < image.height; ++y) {
        // Bottom-up layout: image row 0 goes into the last stored row.
        const std::size_t dest = headerSize + stride * static_cast<std::size_t>(image.height - 1 - y);
        std::memcpy(&out[dest], &image.pixels[static_cast<std::size_t>(y) * image.width],
                    static_cast<std::size_t>(image.width));
    }
    return out;
}

} // namespace fp::imageformat

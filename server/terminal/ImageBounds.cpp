/*
 * Reads just enough of an image file's header to learn its width and height, so a network image
 * can be weighed before decoding. imageFileSize picks a reader by the leading magic bytes. Each
 * reader checks its own bounds and gives nothing when the header is cut short.
 * acceptableNetworkImage first accepts any byte count that is a known sensor's raw size; otherwise
 * it compares the header's width times height with largestSensorPixels, the greatest byteCount in
 * the sensor table.
 */
#include "ImageBounds.h"

#include <algorithm>
#include <cctype>

#include "image/SensorSizes.h"

namespace tavo {
namespace {

using Bytes = std::span<const std::uint8_t>;

// Big-endian and little-endian reads of 16 and 32 bits. Callers must make sure every byte read
// lies inside the span.
std::uint32_t be16(Bytes b, std::size_t at) { return std::uint32_t(b[at]) << 8 | b[at + 1]; }
std::uint32_t be32(Bytes b, std::size_t at) { return be16(b, at) << 16 | be16(b, at + 2); }
std::uint32_t le16(Bytes b, std::size_t at) { return std::uint32_t(b[at + 1]) << 8 | b[at]; }
std::uint32_t le32(Bytes b, std::size_t at) { return le16(b, at + 2) << 16 | le16(b, at); }

bool startsWith(Bytes b, std::initializer_list<std::uint8_t> magic)
{
    return b.size() >= magic.size() && std::equal(magic.begin(), magic.end(), b.begin());
}

std::optional<ImageSize> png(Bytes b)
{
    // IHDR follows the 8-byte signature and a 4-byte length: its type sits at 12, the width at 16
    // and the height at 20, so 24 bytes are needed.
    if (b.size() < 24 || !startsWith(b.subspan(12), {'I', 'H', 'D', 'R'}))
        return std::nullopt;
    return ImageSize{be32(b, 16), be32(b, 20)};
}

std::optional<ImageSize> bmp(Bytes b)
{
    if (b.size() < 26)
        return std::nullopt;
    // The width sits at 18 and the height at 22. A negative height marks a top-down bitmap and
    // counts by its magnitude, e.g. -300 gives 300.
    const auto height = std::int32_t(le32(b, 22));
    return ImageSize{std::int32_t(le32(b, 18)), height < 0 ? -std::int64_t(height) : height};
}

// "P5" then width and height as decimal text, with blanks and "#" comments between.
std::optional<ImageSize> pgm(Bytes b)
{
    // Reading starts just after the "P5" magic.
    std::size_t at = 2;
    std::int64_t numbers[2] = {0, 0};
    for (std::int64_t& number : numbers) {
        for (;;) {
            // Blanks and comments are skipped in a loop, because either may follow the other any
            // number of times.
            while (at < b.size() && std::isspace(b[at]))
                ++at;
            if (at < b.size() && b[at] == '#') {
                while (at < b.size() && b[at] != '\n')
                    ++at;
                continue;
            }
            break;
        }
        const std::size_t start = at;
        // At most nine digits are taken per number, so each value stays below 10^9 and width times
        // height fits in 64 bits. For example, "P5 640 480" gives 640 and 480.
        while (at < b.size() && std::isdigit(b[at]) && at - start < 9)
            number = number * 10 + (b[at++] - '0');
        // A place with no digit where a number should be means the header cannot be read.
        if (at == start)
            return std::nullopt;
    }
    return ImageSize{numbers[0], numbers[1]};
}

// The first frame header (SOF0 to SOF15 but DHT, JPG and DAC) found walking the segments.
std::optional<ImageSize> jpeg(Bytes b)
{
    std::size_t at = 2;
    // Keeping at+9 below the size means every byte a frame header is read from, up to at+8, lies
    // inside the span.
    while (at + 9 < b.size()) {
        if (b[at] != 0xFF)
            return std::nullopt;
        const std::uint8_t marker = b[at + 1];
        // A run of 0xFF bytes is fill before a marker: one byte is skipped and the marker is read
        // again.
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        // A frame header holds the marker, a 2-byte length and the precision at at+4, then the
        // height at at+5 and the width at at+7.
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
            return ImageSize{be16(b, at + 7), be16(b, at + 5)};
        // SOI, RST0..RST7 and TEM stand alone, with no length field to skip.
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            at += 2;
            continue;
        }
        // A segment's length counts its own two bytes but not the marker, so the next marker lies
        // 2 + length further on.
        at += 2 + be16(b, at + 2);
    }
    return std::nullopt;
}

// Tags 256 (width) and 257 (height) of the first directory.
std::optional<ImageSize> tiff(Bytes b)
{
    if (b.size() < 8)
        return std::nullopt;
    // imageFileSize has already matched "II" or "MM", so anything but 'I' is big-endian.
    const bool little = b[0] == 'I';
    const auto u16 = [&](std::size_t at) { return little ? le16(b, at) : be16(b, at); };
    const auto u32 = [&](std::size_t at) { return little ? le32(b, at) : be32(b, at); };
    // The first directory's offset sits at byte 4. The directory starts with a 2-byte entry count,
    // followed by 12-byte entries.
    const std::size_t directory = u32(4);
    if (directory + 2 > b.size())
        return std::nullopt;
    const std::size_t entries = u16(directory);
    ImageSize size;
    for (std::size_t i = 0; i < entries; ++i) {
        const std::size_t entry = directory + 2 + 12 * i;
        if (entry + 12 > b.size())
            return std::nullopt;
        const std::uint32_t tag = u16(entry);
        const std::uint32_t type = u16(entry + 2);
        if (tag != 256 && tag != 257)
            continue;
        // Type 3 (SHORT) or type 4 (LONG) is read from the entry's value field at offset 8; any
        // other type refuses the file.
        const std::int64_t value = type == 3 ? std::int64_t(u16(entry + 8)) : type == 4 ? std::int64_t(u32(entry + 8)) : -1;
        if (value < 0)
            return std::nullopt;
        (tag == 256 ? size.width : size.height) = value;
    }
    // Both tags must be present with positive values.
    if (size.width <= 0 || size.height <= 0)
        return std::nullopt;
    return size;
}

} // namespace

std::optional<ImageSize> imageFileSize(Bytes bytes)
{
    if (startsWith(bytes, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}))
        return png(bytes);
    if (startsWith(bytes, {'B', 'M'}))
        return bmp(bytes);
    if (startsWith(bytes, {'P', '5'}))
        return pgm(bytes);
    if (startsWith(bytes, {0xFF, 0xD8}))
        return jpeg(bytes);
    if (startsWith(bytes, {'I', 'I', 42, 0}) || startsWith(bytes, {'M', 'M', 0, 42}))
        return tiff(bytes);
    return std::nullopt;
}

std::int64_t largestSensorPixels()
{
    std::int64_t largest = 0;
    for (const auto& sensor : fp::SensorSizes::standard().geometries())
        largest = std::max<std::int64_t>(largest, std::int64_t(sensor.byteCount()));
    return largest;
}

bool acceptableNetworkImage(Bytes bytes)
{
    // A raw capture is recognised by its byte count alone, before any header is looked for.
    if (fp::SensorSizes::standard().find(bytes.size()))
        return true;
    const auto size = imageFileSize(bytes);
    // For example, a 1000 by 1000 PNG names 1000000 pixels and is refused unless some sensor's
    // byte count reaches that.
    return size && size->width > 0 && size->height > 0 && size->width * size->height <= largestSensorPixels();
}

} // namespace tavo

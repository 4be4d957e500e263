// Images from the network are judged by their headers before anything is decoded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ImageBounds.h"

namespace tavo {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds a binary PGM whose header claims width by height but which carries only `pixels` bytes of
// mid-grey, so a header can promise far more than the file holds.
Bytes pgm(int width, int height, std::size_t pixels)
{
    const std::string header = "P5\n# made here\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    Bytes bytes(header.begin(), header.end());
    bytes.resize(bytes.size() + pixels, 128);
    return bytes;
}

// PNG signature and IHDR tag followed by width and height, then zero padding with no real chunk
// data, so only a reader that judges the header can accept it.
Bytes png(std::uint32_t width, std::uint32_t height)
{
    Bytes b{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    // Shifts 24, 16, 8 and 0 write the most significant byte first, so 388 becomes 0, 0, 1, 132.
    for (std::uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            b.push_back(std::uint8_t(v >> shift));
    b.resize(b.size() + 100, 0); // a little compressed data
    return b;
}

Bytes jpeg(std::uint16_t width, std::uint16_t height)
{
    // SOI, an APP0 segment of 16 bytes, then SOF0 with precision 8, height and width.
    Bytes b{0xFF, 0xD8, 0xFF, 0xE0, 0, 16};
    // The 14 zero bytes fill the rest of the APP0 segment, whose length of 16 counts its own two
    // length bytes.
    b.resize(b.size() + 14, 0);
    // Each dimension goes high byte first, so jpeg(300, 400) writes 1, 144 for the height, then 1,
    // 44 for the width.
    for (std::uint8_t byte : {std::uint8_t(0xFF), std::uint8_t(0xC0), std::uint8_t(0), std::uint8_t(11), std::uint8_t(8),
                              std::uint8_t(height >> 8), std::uint8_t(height), std::uint8_t(width >> 8), std::uint8_t(width)})
        b.push_back(byte);
    b.resize(b.size() + 50, 0);
    return b;
}

Bytes tiff(std::uint32_t width, std::uint32_t height)
{
    // Little-endian TIFF: byte order 'II', magic 42, first directory at offset 8, holding two
    // entries.
    Bytes b{'I', 'I', 42, 0, 8, 0, 0, 0, 2, 0};
    // Each 12-byte directory entry is tag, type 4 (a 32-bit unsigned value in the TIFF standard),
    // count 1, then the value, all low byte first.
    const auto entry = [&](std::uint16_t tag, std::uint32_t value) {
        for (std::uint8_t byte : {std::uint8_t(tag), std::uint8_t(tag >> 8), std::uint8_t(4), std::uint8_t(0), std::uint8_t(1),
                                  std::uint8_t(0), std::uint8_t(0), std::uint8_t(0), std::uint8_t(value), std::uint8_t(value >> 8),
                                  std::uint8_t(value >> 16), std::uint8_t(value >> 24)})
            b.push_back(byte);
    };
    // Tags 256 and 257 are the TIFF image width and image length.
    entry(256, width);
    entry(257, height);
    b.resize(b.size() + 20, 0);
    return b;
}

TEST(ImageBounds, HeadersGiveTheSizeAndBigOnesAreRefused)
{
    // The bound comes from the largest sensor; asserting it exceeds 100000 keeps the accepted
    // cases below meaningful, the biggest being 388 x 374 = 145112 pixels.
    const std::int64_t largest = largestSensorPixels();
    ASSERT_GT(largest, 100000);
    const struct {
        const char* name;
        Bytes bytes;
        bool accepted;
    } cases[] = {
        {"raw pixels of a known sensor", Bytes(388 * 374, 128), true},
        {"raw bytes of no sensor", Bytes(1000, 128), false},
        {"small PGM", pgm(300, 400, 300 * 400), true},
        {"PGM naming 8000 x 8000 in a short file", pgm(8000, 8000, 10), false},
        {"PNG of a sensor's size", png(388, 374), true},
        {"PNG that would inflate to 64 megapixels", png(8000, 8000), false},
        {"PNG of zero width", png(0, 400), false},
        {"JPEG of a sensor's size", jpeg(300, 400), true},
        {"JPEG of 10000 x 10000", jpeg(10000, 10000), false},
        {"TIFF of a sensor's size", tiff(388, 374), true},
        {"TIFF of 100000 x 100000", tiff(100000, 100000), false},
        {"truncated PNG", Bytes{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, false},
        {"empty", Bytes{}, false},
    };
    // Raw bytes pass when their length equals a known sensor's pixel count (388 x 374) and fail at
    // 1000 bytes; headers naming huge or zero sizes and cut-off or empty input are refused.
    for (const auto& c : cases)
        EXPECT_EQ(acceptableNetworkImage(c.bytes), c.accepted) << c.name;
}

} // namespace
} // namespace tavo

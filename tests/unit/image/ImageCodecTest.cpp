/*
 * Exercises the image codec through its public calls. The BMP, PNG and JPEG encoders feed
 * decodeImage for round trips, every truncation, and random byte damage. Hand-built PGM, BMP, PNG
 * and TIFF data cover forms the writers never produce. chooseDpi's priority of caller, then file,
 * then default is pinned by a table and seen again through loadImageFile. File tests run in a
 * per-process temporary directory that TempDir creates before and removes after each test, and the
 * FVC2002 test skips when that set is absent.
 */
#include "image/ImageCodec.h"
#include "unit/image/ImageTestUtil.h"

#include <gtest/gtest.h>
#include <png.h>
#include <tiffio.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>

namespace fp {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::patternImage;

// JPEG is lossy at quality 95 and may move a pixel by up to 12 grey levels. BMP and PNG must
// round-trip exactly.
struct Format {
    const char* name;
    std::function<Result<Bytes>(const Image&)> encode;
    int tolerance; // largest pixel difference after a round trip
};

std::vector<Format> writableFormats() {
    return {
        {"bmp", [](const Image& i) { return encodeBmp(i); }, 0},
        {"png", [](const Image& i) { return encodePng(i); }, 0},
        {"jpeg", [](const Image& i) { return encodeJpeg(i, 95); }, 12},
    };
}

// Walks a's pixels, so b must hold at least as many. Callers compare width and height first.
int maxDifference(const Image& a, const Image& b) {
    int worst = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i)
        worst = std::max(worst, std::abs(int{a.pixels[i]} - int{b.pixels[i]}));
    return worst;
}

TEST(ImageCodec, WrittenImagesReadBackWithSizeResolutionAndPixels) {
    // 23 and 17 are not multiples of 4 or 8, so padded rows and partial JPEG blocks get exercised.
    // The 569 dpi differs from the 500 default, so it must really be stored and read back.
    const Image original = patternImage(23, 17, 569);
    for (const auto& format : writableFormats()) {
        SCOPED_TRACE(format.name);
        auto bytes = format.encode(original);
        ASSERT_TRUE(bytes.ok()) << bytes.error().message;
        auto decoded = decodeImage(*bytes);
        ASSERT_TRUE(decoded.ok()) << decoded.error().message;
        EXPECT_EQ(decoded->width, 23);
        EXPECT_EQ(decoded->height, 17);
        EXPECT_EQ(decoded->dpi, 569);
        EXPECT_LE(maxDifference(original, *decoded), format.tolerance);
    }
}

TEST(ImageCodec, EveryTruncationIsAnErrorNotACrash) {
    const Image original = patternImage(23, 17);
    for (const auto& format : writableFormats()) {
        SCOPED_TRACE(format.name);
        const Bytes bytes = *format.encode(original);
        // Every proper prefix is tried, from empty up to one byte short; only the whole stream may
        // decode.
        for (std::size_t length = 0; length < bytes.size(); ++length) {
            auto decoded = decodeImage(std::span(bytes.data(), length));
            ASSERT_FALSE(decoded.ok()) << "accepted " << length << " of " << bytes.size() << " bytes";
        }
    }
}

TEST(ImageCodec, RandomDamageNeverCrashes) {
    // 300 rounds per format, each overwriting 4 random positions with a fixed seed, so any failure
    // can be repeated.
    std::mt19937 random(7);
    const Image original = patternImage(40, 30);
    for (const auto& format : writableFormats()) {
        const Bytes clean = *format.encode(original);
        for (int round = 0; round < 300; ++round) {
            Bytes damaged = clean;
            for (int k = 0; k < 4; ++k)
                damaged[random() % damaged.size()] = static_cast<std::uint8_t>(random());
            auto decoded = decodeImage(damaged); // any answer is fine, as long as a decoded image is whole
            if (decoded.ok()) {
                EXPECT_EQ(decoded->pixels.size(), static_cast<std::size_t>(decoded->width) * decoded->height);
            }
        }
    }
}

// Worked rows: caller 0 with file 0 or 1 falls to 500, while file 569 is used. A caller value of
// 450 beats the file's 569. A caller value of 100 or 5000 is passed over (giving the file's 1000
// or the default), while 250 and 1200 are kept.
TEST(ImageCodec, ResolutionPrefersCallerThenFileThenDefault) {
    struct Case { int caller, file, expected; };
    const Case cases[] = {
        {0, 0, 500},  {0, 1, 500},     {0, 569, 569}, {569, 1, 569}, {450, 569, 450},
        {100, 0, 500}, {100, 1000, 1000}, {5000, 0, 500}, {1200, 0, 1200}, {250, 0, 250},
    };
    for (const auto& c : cases)
        EXPECT_EQ(chooseDpi(c.caller, c.file), c.expected) << c.caller << " / " << c.file;
}

TEST(ImageCodec, UnknownOrEmptyBytesAreUnsupported) {
    // Empty input, plain text and eight zero bytes must each be reported as UnsupportedFormat
    // rather than as any other error.
    const Bytes texts[] = {{}, {'h', 'e', 'l', 'l', 'o'}, {0, 0, 0, 0, 0, 0, 0, 0}};
    for (const auto& bytes : texts) {
        auto decoded = decodeImage(bytes);
        ASSERT_FALSE(decoded.ok());
        EXPECT_EQ(decoded.error().code, ErrorCode::UnsupportedFormat);
    }
}

TEST(ImageCodec, PgmWithCommentsAndSixteenBitSamples) {
    // A comment line sits between the magic and the size. PGM carries no resolution, so the dpi
    // falls to 500.
    const std::string header8 = "P5\n# scanner\n3 2\n255\n";
    Bytes pgm8(header8.begin(), header8.end());
    pgm8.insert(pgm8.end(), {0, 10, 20, 200, 250, 255});
    auto image8 = decodeImage(pgm8);
    ASSERT_TRUE(image8.ok()) << image8.error().message;
    EXPECT_EQ(image8->pixels, (Bytes{0, 10, 20, 200, 250, 255}));
    EXPECT_EQ(image8->dpi, 500);

    // The header sits on one line with spaces, and maxval 65535 means two bytes per sample. 0xFFFF
    // becomes 255 and 0x8000 becomes 128.
    const std::string header16 = "P5 2 1 65535\n";
    Bytes pgm16(header16.begin(), header16.end());
    pgm16.insert(pgm16.end(), {0xFF, 0xFF, 0x80, 0x00});
    auto image16 = decodeImage(pgm16);
    ASSERT_TRUE(image16.ok()) << image16.error().message;
    EXPECT_EQ(image16->pixels, (Bytes{255, 128}));

    // The bad headers are: one data byte for a 3 x 2 image, the header ending after the width,
    // zero width, zero maxval, and negative width.
    const std::string bad[] = {"P5\n3 2\n255\n\x01", "P5\n3\n", "P5\n0 2\n255\n", "P5\n3 2\n0\n", "P5\n-3 2\n255\n"};
    for (const auto& text : bad)
        EXPECT_FALSE(decodeImage(Bytes(text.begin(), text.end())).ok()) << text;
}

// A 2 x 2 BMP in the less common forms writeBmp never produces.
Bytes handMadeBmp(int bits, bool topDown) {
    // Row bits are rounded up to 32-bit words: 24-bit rows take 48 bits and so 8 bytes, while
    // 8-bit rows take 16 bits and so 4 bytes.
    const int stride = ((2 * bits + 31) / 32) * 4;
    const int palette = bits == 8 ? 256 * 4 : 0;
    // The pixel data starts after the 14-byte file header, the 40-byte info header and, for 8
    // bits, 256 four-byte palette entries.
    const int offset = 14 + 40 + palette;
    Bytes b{'B', 'M'};
    test::put32(b, static_cast<std::uint32_t>(offset + 2 * stride));
    test::put32(b, 0);
    test::put32(b, static_cast<std::uint32_t>(offset));
    test::put32(b, 40);
    test::put32(b, 2);
    // A negative height marks the rows as stored top-down.
    test::put32(b, static_cast<std::uint32_t>(topDown ? -2 : 2));
    test::put16(b, 1);
    test::put16(b, static_cast<std::uint16_t>(bits));
    // Width, height, planes and bit count take 12 of the info header's 40 bytes after its size
    // field; these six zero words fill the remaining 24.
    for (int i = 0; i < 6; ++i)
        test::put32(b, 0);
    // Entry i is grey 255 - i, so index 10 reads back as 245.
    for (int i = 0; i < palette / 4; ++i) // an inverted gray palette
        b.insert(b.end(), {static_cast<std::uint8_t>(255 - i), static_cast<std::uint8_t>(255 - i),
                           static_cast<std::uint8_t>(255 - i), 0});
    // File rows: first row in the file holds gray 10/20 (or palette index 10/20), the second 30/40.
    for (int row = 0; row < 2; ++row) {
        const std::uint8_t a = static_cast<std::uint8_t>(10 + 20 * row), c = static_cast<std::uint8_t>(20 + 20 * row);
        const std::size_t start = b.size();
        if (bits == 8)
            b.insert(b.end(), {a, c});
        else
            b.insert(b.end(), {a, a, a, c, c, c});
        // Each row is padded with zeros up to the stride.
        b.resize(start + static_cast<std::size_t>(stride), 0);
    }
    return b;
}

TEST(ImageCodec, BmpRowOrderAndPalettes) {
    struct Case { int bits; bool topDown; Bytes expected; };
    // Top-down keeps the file order 10, 20, 30, 40, while bottom-up puts the file's last row
    // first. 8-bit values pass through the inverted palette.
    const Case cases[] = {
        {24, true, {10, 20, 30, 40}},
        {24, false, {30, 40, 10, 20}},
        {8, true, {245, 235, 225, 215}},
        {8, false, {225, 215, 245, 235}},
    };
    for (const auto& c : cases) {
        auto image = decodeImage(handMadeBmp(c.bits, c.topDown));
        ASSERT_TRUE(image.ok()) << image.error().message;
        EXPECT_EQ(image->pixels, c.expected) << c.bits << (c.topDown ? " top-down" : " bottom-up");
    }
}

TEST(ImageCodec, ColourPngBecomesGray) {
    png_image png{}; // written through libpng directly: our writer only writes gray
    png.version = PNG_IMAGE_VERSION;
    png.width = 2;
    png.height = 1;
    png.format = PNG_FORMAT_RGB;
    const std::uint8_t rgb[] = {255, 255, 255, 0, 0, 0};
    // The first call, with no buffer, asks libpng for the encoded size. The second writes into a
    // buffer of that size.
    png_alloc_size_t size = 0;
    ASSERT_TRUE(png_image_write_to_memory(&png, nullptr, &size, 0, rgb, 0, nullptr));
    Bytes bytes(size);
    ASSERT_TRUE(png_image_write_to_memory(&png, bytes.data(), &size, 0, rgb, 0, nullptr));
    auto image = decodeImage(bytes);
    ASSERT_TRUE(image.ok()) << image.error().message;
    // Pure white and pure black must come out as 255 and 0 whatever weighting turns RGB into grey.
    EXPECT_EQ(image->pixels, (Bytes{255, 0}));
}

class TempDir : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps concurrently running test processes out of each other's
        // directories.
        m_dir = std::filesystem::temp_directory_path() / ("fp_image_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    std::string path(const char* name) const { return (m_dir / name).string(); }
    std::filesystem::path m_dir;
};

TEST_F(TempDir, TiffInGrayAndRgbWithResolutionTag) {
    for (const int samples : {1, 3}) {
        const std::string file = path(samples == 1 ? "gray.tif" : "rgb.tif");
        TIFF* tiff = TIFFOpen(file.c_str(), "w");
        ASSERT_NE(tiff, nullptr);
        TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, 3);
        TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, 2);
        TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples);
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, samples == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
        TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tiff, TIFFTAG_XRESOLUTION, 200.0f); // dots per centimetre: 508 dpi
        TIFFSetField(tiff, TIFFTAG_YRESOLUTION, 200.0f);
        TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_CENTIMETER);
        for (std::uint32_t row = 0; row < 2; ++row) {
            std::vector<std::uint8_t> line;
            for (int x = 0; x < 3; ++x)
                line.insert(line.end(), static_cast<std::size_t>(samples), static_cast<std::uint8_t>(row * 100 + x * 10));
            ASSERT_EQ(TIFFWriteScanline(tiff, line.data(), row, 0), 1);
        }
        TIFFClose(tiff);

        auto image = loadImageFile(file);
        ASSERT_TRUE(image.ok()) << image.error().message;
        EXPECT_EQ(image->pixels, (Bytes{0, 10, 20, 100, 110, 120}));
        // The tag's resolution is used when the caller gives none, and 450 from the caller
        // overrides it.
        EXPECT_EQ(image->dpi, 508);
        EXPECT_EQ(loadImageFile(file, 450)->dpi, 450);
    }
}

TEST_F(TempDir, TruncatedTiffIsAnError) {
    const std::string file = path("cut.tif");
    const Image original = patternImage(23, 17);
    TIFF* tiff = TIFFOpen(file.c_str(), "w");
    ASSERT_NE(tiff, nullptr);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, original.width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, original.height);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    // With four rows per strip, 17 rows make five strips, so cuts can fall inside and between
    // strips.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 4);
    for (int row = 0; row < original.height; ++row)
        ASSERT_EQ(TIFFWriteScanline(tiff, const_cast<std::uint8_t*>(&original.pixels[static_cast<std::size_t>(row) * original.width]),
                                    static_cast<std::uint32_t>(row), 0), 1);
    TIFFClose(tiff);
    std::ifstream in(file, std::ios::binary);
    const Bytes bytes{std::istreambuf_iterator<char>(in), {}};
    // The whole file decodes to the original pixels first, so the prefix failures that follow come
    // from the cut alone.
    ASSERT_EQ(decodeImage(bytes)->pixels, original.pixels);
    for (std::size_t length = 0; length < bytes.size(); ++length)
        ASSERT_FALSE(decodeImage(std::span(bytes.data(), length)).ok()) << "accepted " << length << " of " << bytes.size();
}

TEST_F(TempDir, WritersCreateFilesThatLoad) {
    const Image original = patternImage();
    ASSERT_TRUE(writeBmp(original, path("a.bmp")).ok());
    ASSERT_TRUE(writePng(original, path("a.png")).ok());
    ASSERT_TRUE(writeJpeg(original, path("a.jpg"), 90).ok());
    for (const char* name : {"a.bmp", "a.png", "a.jpg"}) {
        auto image = loadImageFile(path(name));
        ASSERT_TRUE(image.ok()) << name << ": " << image.error().message;
        EXPECT_EQ(image->width, original.width);
    }
}

TEST_F(TempDir, FileErrorsAreReported) {
    EXPECT_EQ(loadImageFile(path("missing.png")).error().code, ErrorCode::IoError);
    // Opening a directory as an image must be reported as an I/O error.
    EXPECT_EQ(loadImageFile(m_dir.string()).error().code, ErrorCode::IoError);
    EXPECT_EQ(writeBmp(patternImage(), path("no/such/dir/a.bmp")).error().code, ErrorCode::IoError);
    // An empty image and JPEG quality 0 are rejected as invalid arguments.
    EXPECT_EQ(writePng(Image{}, path("empty.png")).error().code, ErrorCode::InvalidArgument);
    EXPECT_EQ(writeJpeg(patternImage(), path("q.jpg"), 0).error().code, ErrorCode::InvalidArgument);
}

TEST(ImageCodec, FvcTiffsTakeTheCallersResolution) {
    const std::filesystem::path file = std::filesystem::path(TAVO_FINGERPRINTS_DIR) / "fvc2002/DB2_B/101_1.tif";
    if (!std::filesystem::exists(file))
        GTEST_SKIP() << "FVC2002 images not found at " << TAVO_FINGERPRINTS_DIR;
    auto image = loadImageFile(file.string());
    ASSERT_TRUE(image.ok()) << image.error().message;
    EXPECT_EQ(image->width, 296);
    EXPECT_EQ(image->height, 560);
    EXPECT_EQ(image->dpi, 500); // the file's 1 x 1 tag is ignored
    EXPECT_EQ(loadImageFile(file.string(), 569)->dpi, 569);
}

} // namespace
} // namespace fp

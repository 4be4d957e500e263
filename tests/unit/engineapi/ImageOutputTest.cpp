// The engine's last image drawn into a caller's buffer and written to files.
#include "api/FpEngineX.h"
#include "image/ImageCodec.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace fp {
namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kBack = 0xFF0000FFu;
constexpr std::uint32_t kUntouched = 0x12345678u;

// The byte is copied into each of the three low bytes under an opaque top byte. For example,
// gray(255) is 0xFFFFFFFF.
std::uint32_t gray(std::uint8_t value) { return 0xFF000000u | value * 0x010101u; }

class ImageOutputTest : public ::testing::Test {
protected:
    FpEngineX engine;
    // The folder name contains the process id, so separate test processes do not share files.
    fs::path folder = fs::temp_directory_path() / ("engineapi-image-" + std::to_string(::getpid()));

    // A 4 x 2 image: left half black, right half white.
    void SetUp() override {
        fs::create_directories(folder);
        // Only columns 0 and 1 are set to black. The other pixels keep the constructor's value,
        // which is white according to the comment above.
        Image image(4, 2, 500, 255);
        for (int y = 0; y < 2; ++y) {
            image.at(0, y) = 0;
            image.at(1, y) = 0;
        }
        ASSERT_TRUE(writeBmp(image, (folder / "small.bmp").string()).ok());
        ASSERT_TRUE(engine.LoadImageFile((folder / "small.bmp").string()).ok()) << engine.LastError();
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
};

TEST_F(ImageOutputTest, PaintsScaledAndCentredWithTheBackColourAround) {
    std::vector<std::uint32_t> buffer(10 * 10, kUntouched);
    const PaintTarget target{buffer.data(), 10, 10, 10};
    // The 4 x 2 image is scaled by 2, limited by the 8-pixel width, giving 8 x 4. It is centred
    // vertically with an offset of (8 - 4) / 2 = 2, so it fills rows 3 to 6, with black in columns
    // 1 to 4 and white in columns 5 to 8.
    ASSERT_TRUE(engine.PaintImageAt(target, 1, 1, 8, 8, kBack).ok());
    auto at = [&](int x, int y) { return buffer[static_cast<std::size_t>(y) * 10 + x]; };
    // 4 x 2 fits 8 x 8 as 8 x 4, rows 3..6.
    EXPECT_EQ(at(0, 0), kUntouched) << "outside the rectangle";
    EXPECT_EQ(at(1, 1), kBack);
    EXPECT_EQ(at(1, 2), kBack);
    EXPECT_EQ(at(1, 3), gray(0));
    EXPECT_EQ(at(4, 6), gray(0));
    EXPECT_EQ(at(5, 3), gray(255));
    EXPECT_EQ(at(8, 6), gray(255));
    // Rows 1, 2, 7 and 8 inside the rectangle are filled with the back colour.
    EXPECT_EQ(at(8, 7), kBack);
    // Pixels outside the 8 x 8 rectangle are never written.
    EXPECT_EQ(at(9, 9), kUntouched);
}

TEST_F(ImageOutputTest, RectanglesOutsideTheBufferAreClippedAndBadTargetsRefused) {
    std::vector<std::uint32_t> buffer(6 * 4, kUntouched);
    // The target is 5 wide and 4 high, with a stride of 6. The rectangle reaches past every edge
    // and is clipped, so column 5 of each row, which lies past the width, is never written.
    EXPECT_TRUE(engine.PaintImageAt({buffer.data(), 5, 4, 6}, -3, -3, 40, 20, kBack).ok());
    EXPECT_EQ(buffer[5], kUntouched) << "the stride's spare column";
    EXPECT_FALSE(engine.PaintImageAt({nullptr, 5, 4, 6}, 0, 0, 5, 4, kBack).ok());
    // A rectangle of width 0 is refused.
    EXPECT_FALSE(engine.PaintImageAt({buffer.data(), 5, 4, 6}, 0, 0, 0, 4, kBack).ok());
    EXPECT_FALSE(engine.PaintImageAt({buffer.data(), 5, 4, 6}, 0, 0, 5, 4, kBack, 4242).ok())
        << "a caller without an image";
}

TEST_F(ImageOutputTest, WritesTheLastImageAsBmpAndJpeg) {
    const std::string bmp = (folder / "out.bmp").string();
    const std::string jpg = (folder / "out.jpg").string();
    ASSERT_TRUE(engine.WriteImageBMP(bmp).ok());
    ASSERT_TRUE(engine.WriteImageJPG(jpg).ok());
    Result<Image> fromBmp = loadImageFile(bmp);
    ASSERT_TRUE(fromBmp.ok());
    EXPECT_EQ(fromBmp->width, 4);
    EXPECT_EQ(fromBmp->at(0, 1), 0);
    EXPECT_EQ(fromBmp->at(3, 1), 255);
    // JPEG is lossy, so only whether the file loads is checked. Exact pixels are compared for the
    // BMP only.
    EXPECT_TRUE(loadImageFile(jpg).ok());
    EXPECT_FALSE(engine.WriteImageBMP((folder / "missing-dir" / "x.bmp").string()).ok());
    // Loading a missing file must fail.
    EXPECT_FALSE(engine.LoadImageFile((folder / "no-such.png").string()).ok());
}

} // namespace
} // namespace fp

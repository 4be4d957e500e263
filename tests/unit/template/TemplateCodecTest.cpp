/*
 * Tests the binary template codec and its text form. encodeTemplate and decodeTemplate must
 * round-trip every field within its step, clamp out-of-range input so the result still decodes,
 * cap minutiae and share the cap between views. Truncated, extended, bit-flipped or inconsistent
 * bytes must be refused. resealed rewrites the trailing CRC-32 after a byte is edited, so content
 * checks are reached past the checksum. templateToText and templateFromText are checked against
 * padded Base64 vectors and malformed texts.
 */
#include "template/TemplateCodec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace fp {
namespace {

Features sampleFeatures() {
    Features f;
    f.width = 388;
    f.height = 374;
    f.dpi = 569;
    f.quality = 77;
    const MinutiaType types[] = {MinutiaType::Ending, MinutiaType::Bifurcation, MinutiaType::Other};
    // Forty minutiae cycle the three types: x runs 3 to 354, y from 373 down to 100 and angles 0
    // to about 6.12, with qualities 20 to 98.
    for (int i = 0; i < 40; ++i)
        f.minutiae.push_back(Minutia{static_cast<float>(i * 9 + 3), static_cast<float>(373 - i * 7),
                                     static_cast<float>(i * 0.157), types[i % 3], static_cast<std::uint8_t>(i * 2 + 20)});
    // Sits at x = width - 1 and y = 0, with an angle just under 2π.
    f.minutiae.push_back(Minutia{387, 0, 6.27f, MinutiaType::Ending, 100}); // corners and the top of the angle range
    return f;
}

// The main view of sampleFeatures() and two further impressions of the same finger.
Features threeViews() {
    Features f = sampleFeatures();
    for (int v = 1; v < 3; ++v) {
        std::vector<Minutia> view;
        // View 1 holds 25 minutiae and view 2 holds 30, all inside the 388x374 frame.
        for (int i = 0; i < 20 + v * 5; ++i)
            view.push_back(Minutia{static_cast<float>(i * 11 + v), static_cast<float>(i * 5 + 2 * v),
                                   static_cast<float>(i * 0.2 + v), MinutiaType::Bifurcation, static_cast<std::uint8_t>(30 + i)});
        f.otherViews.push_back(view);
    }
    return f;
}

// Declared ahead because the checksum tests above its definition call it.
std::vector<std::uint8_t> resealed(std::vector<std::uint8_t> bytes);

double angleGap(double a, double b) {
    const double d = std::fmod(std::abs(a - b), 2 * std::numbers::pi);
    return std::min(d, 2 * std::numbers::pi - d);
}

TEST(TemplateCodec, RoundTripKeepsEveryFieldWithinItsStep) {
    const Features original = sampleFeatures();
    const auto bytes = encodeTemplate(original);
    // A single view carries no per-view count field, only the header, 41 fixed-size minutiae and
    // the checksum.
    EXPECT_EQ(bytes.size(), kTemplateHeaderSize + 41 * kTemplateMinutiaSize + kTemplateChecksumSize);
    auto decoded = decodeTemplate(bytes);
    ASSERT_TRUE(decoded.ok()) << decoded.error().message;
    EXPECT_EQ(decoded->width, 388);
    EXPECT_EQ(decoded->height, 374);
    EXPECT_EQ(decoded->dpi, 569);
    EXPECT_EQ(decoded->quality, 77);
    ASSERT_EQ(decoded->minutiae.size(), original.minutiae.size());
    for (std::size_t i = 0; i < original.minutiae.size(); ++i) {
        const auto& a = original.minutiae[i];
        const auto& b = decoded->minutiae[i];
        EXPECT_EQ(b.x, a.x);
        EXPECT_EQ(b.y, a.y);
        // The angle is the one lossy field: up to π/256 radians, measured around the circle, so
        // 6.27 stays close to a value near 0 after wrapping.
        EXPECT_LE(angleGap(a.angle, b.angle), std::numbers::pi / 256 + 1e-6) << i;
        EXPECT_EQ(b.type, a.type);
        EXPECT_EQ(b.quality, a.quality);
    }
    // Decoded values are already on the encoding's steps, so encoding them again gives the same
    // bytes.
    EXPECT_EQ(encodeTemplate(*decoded), bytes); // decoding then encoding is lossless
}

TEST(TemplateCodec, EmptyFeaturesRoundTrip) {
    Features none;
    auto decoded = decodeTemplate(encodeTemplate(none));
    ASSERT_TRUE(decoded.ok()) << decoded.error().message;
    EXPECT_TRUE(decoded->minutiae.empty());
}

TEST(TemplateCodec, OutOfRangeValuesAreClampedSoTheResultStillDecodes) {
    Features f;
    f.width = 100;
    f.height = 50;
    f.dpi = 3;
    f.quality = 250;
    f.minutiae = {Minutia{-5, 70, -1.0f, MinutiaType::Ending, 200}, Minutia{std::nanf(""), 3, 100.0f, MinutiaType{7}, 9}};
    // The NaN x and type 7 must not stop decoding.
    auto decoded = decodeTemplate(encodeTemplate(f));
    ASSERT_TRUE(decoded.ok()) << decoded.error().message;
    EXPECT_EQ(decoded->dpi, kTemplateMinDpi);
    EXPECT_EQ(decoded->quality, 100);
    // x -5 becomes 0, y 70 becomes height - 1 = 49, angle -1 wraps to 2π - 1, qualities above 100
    // become 100 and dpi 3 is raised to the minimum.
    EXPECT_EQ(decoded->minutiae[0].x, 0);
    EXPECT_EQ(decoded->minutiae[0].y, 49);
    EXPECT_NEAR(decoded->minutiae[0].angle, 2 * std::numbers::pi - 1.0, 0.02);
    EXPECT_EQ(decoded->minutiae[0].quality, 100);
    EXPECT_EQ(decoded->minutiae[1].type, MinutiaType::Other);
}

TEST(TemplateCodec, TooManyMinutiaeKeepsTheBest) {
    Features f;
    for (std::size_t i = 0; i < kTemplateMaxMinutiae + 10; ++i)
        f.minutiae.push_back(Minutia{1, 1, 0, MinutiaType::Ending, static_cast<std::uint8_t>(i < 10 ? 1 : 50)});
    auto decoded = decodeTemplate(encodeTemplate(f));
    ASSERT_TRUE(decoded.ok());
    ASSERT_EQ(decoded->minutiae.size(), kTemplateMaxMinutiae);
    for (const auto& m : decoded->minutiae)
        EXPECT_EQ(m.quality, 50);
}

TEST(TemplateCodec, EveryTruncationAndExtensionIsRefused) {
    for (const Features& f : {sampleFeatures(), threeViews()}) {
        const auto bytes = encodeTemplate(f);
        // Every shorter prefix, down to zero bytes, and one extra byte must fail.
        for (std::size_t length = 0; length < bytes.size(); ++length)
            EXPECT_FALSE(decodeTemplate(std::span(bytes.data(), length)).ok()) << length;
        auto longer = bytes;
        longer.push_back(0);
        EXPECT_FALSE(decodeTemplate(longer).ok());
    }
}

TEST(TemplateCodec, EverySingleBitFlipIsRefused) {
    for (const Features& f : {sampleFeatures(), threeViews()}) {
        const auto bytes = encodeTemplate(f);
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            for (int bit = 0; bit < 8; ++bit) {
                auto damaged = bytes;
                damaged[i] ^= static_cast<std::uint8_t>(1 << bit);
                // Every bit of every byte, checksum bytes included; ASSERT stops at the first
                // accepted damage instead of reporting thousands.
                ASSERT_FALSE(decodeTemplate(damaged).ok()) << "byte " << i << " bit " << bit << " of " << f.viewCount();
            }
        }
    }
}

TEST(TemplateCodec, ViewsRoundTripInOrder) {
    // Runs up to one view past the limit, so the last run checks that surplus views are dropped.
    for (std::size_t views = 1; views <= kMaxTemplateViews + 1; ++views) {
        Features f = threeViews();
        // resize cuts or extends threeViews' other views, filling new ones with four equal
        // minutiae; views = 1 leaves only the main view.
        f.otherViews.resize(views - 1, std::vector<Minutia>(4, Minutia{5, 6, 1.0f, MinutiaType::Ending, 50}));
        const auto bytes = encodeTemplate(f);
        const std::size_t kept = std::min(views, kMaxTemplateViews);
        std::size_t total = 0;
        for (std::size_t v = 0; v < kept; ++v)
            total += f.view(v).minutiae.size();
        // Byte 4 holds the version: one kept view uses kTemplateVersion, more use
        // kTemplateViewsVersion.
        EXPECT_EQ(bytes[4], kept == 1 ? kTemplateVersion : kTemplateViewsVersion) << views;
        // Per-view count fields appear only when more than one view is kept.
        EXPECT_EQ(bytes.size(), kTemplateHeaderSize + (kept == 1 ? 0 : kept * kTemplateViewCountSize)
                                    + total * kTemplateMinutiaSize + kTemplateChecksumSize) << views;
        auto decoded = decodeTemplate(bytes);
        ASSERT_TRUE(decoded.ok()) << decoded.error().message;
        ASSERT_EQ(decoded->viewCount(), kept);
        for (std::size_t v = 0; v < kept; ++v) {
            const auto& a = f.view(v).minutiae;
            const auto& b = decoded->view(v).minutiae;
            ASSERT_EQ(b.size(), a.size()) << v;
            for (std::size_t i = 0; i < a.size(); ++i) {
                EXPECT_EQ(b[i].x, a[i].x);
                EXPECT_EQ(b[i].y, a[i].y);
                EXPECT_EQ(b[i].quality, a[i].quality);
            }
        }
        EXPECT_EQ(encodeTemplate(*decoded), bytes);
    }
}

// Each view keeps its best minutiae within its share of the cap.
TEST(TemplateCodec, ViewsShareTheMinutiaCap) {
    Features f;
    // The main view alone fills the cap and the second holds 10; decoding must cut the main view
    // to half the cap while the second keeps all 10.
    f.minutiae.assign(kTemplateMaxMinutiae, Minutia{1, 1, 0, MinutiaType::Ending, 60});
    f.otherViews.push_back(std::vector<Minutia>(10, Minutia{2, 2, 0, MinutiaType::Ending, 70}));
    auto decoded = decodeTemplate(encodeTemplate(f));
    ASSERT_TRUE(decoded.ok()) << decoded.error().message;
    EXPECT_EQ(decoded->minutiae.size(), kTemplateMaxMinutiae / 2);
    EXPECT_EQ(decoded->otherViews.at(0).size(), 10u);
}

TEST(TemplateCodec, BadViewFieldsWithAValidChecksumAreRefused) {
    struct Case { const char* what; std::size_t at; std::uint8_t value; };
    // Offsets refer to threeViews' encoding; each case changes one byte and reseals, so only the
    // view checks can reject it.
    const Case cases[] = {
        {"no views", 13, 0}, {"one view in version 2", 13, 1}, {"more views than allowed", 13, 4},
        {"first view larger than all", 16, 0xFF}, {"last view smaller", 20, 0},
    };
    const auto clean = encodeTemplate(threeViews());
    for (const auto& c : cases) {
        auto bytes = clean;
        bytes[c.at] = c.value;
        EXPECT_FALSE(decodeTemplate(resealed(bytes)).ok()) << c.what;
    }
    // A version-1 header cannot claim views.
    auto single = encodeTemplate(sampleFeatures());
    // Byte 13 is set to 2 in a single-view template.
    single[13] = 2;
    EXPECT_FALSE(decodeTemplate(resealed(single)).ok());
}

// Fields that only a faulty writer could produce: the checksum is right, the content is not.
TEST(TemplateCodec, BadFieldsWithAValidChecksumAreRefused) {
    struct Case { const char* what; std::size_t at; std::uint8_t value; };
    // One-byte edits of sampleFeatures' encoding, resealed, each labelled by the field the test
    // treats as changed.
    const Case cases[] = {
        {"version", 4, 2},        {"unknown version", 4, 3}, {"flags", 5, 1},         {"reserved", 13, 1}, {"width", 7, 0x40},
        {"dpi", 11, 0x20},        {"quality", 12, 101},    {"type", 17, 0xC0},  {"x beyond width", 17, 0x3F},
        {"minutia quality", 21, 101},
    };
    const auto clean = encodeTemplate(sampleFeatures());
    for (const auto& c : cases) {
        auto bytes = clean;
        bytes[c.at] = c.value;
        bytes = resealed(bytes);
        EXPECT_FALSE(decodeTemplate(bytes).ok()) << c.what;
    }
}

// Re-seals with a correct CRC-32, computed bitwise here so the tests do not trust zlib's use.
std::vector<std::uint8_t> resealed(std::vector<std::uint8_t> bytes) {
    // The CRC covers every byte before the trailing checksum, starts all-ones, ends with a final
    // inversion and is stored least significant byte first.
    const std::size_t end = bytes.size() - kTemplateChecksumSize;
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < end; ++i) {
        crc ^= bytes[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xFFFFFFFFu;
    for (int k = 0; k < 4; ++k)
        bytes[end + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(crc >> (8 * k));
    return bytes;
}

TEST(TemplateCodec, ForeignBytesAreUnsupported) {
    // Bytes of another format, zero-padded to 40, must be reported as UnsupportedFormat rather
    // than as damaged data.
    std::vector<std::uint8_t> iso{'F', 'M', 'R', 0, ' ', '2', '0', 0};
    iso.resize(40, 0);
    auto decoded = decodeTemplate(iso);
    ASSERT_FALSE(decoded.ok());
    EXPECT_EQ(decoded.error().code, ErrorCode::UnsupportedFormat);
}

TEST(TemplateText, RoundTripAtEveryPaddingLength) {
    auto bytes = encodeTemplate(sampleFeatures());
    // Appending 0, 1 and 2 bytes covers each length remainder modulo 3, so each padding count is
    // exercised.
    for (int extra = 0; extra < 3; ++extra) {
        const auto text = templateToText(bytes);
        EXPECT_EQ(text.size() % 4, 0u);
        auto back = templateFromText(text);
        ASSERT_TRUE(back.ok()) << back.error().message;
        EXPECT_EQ(*back, bytes);
        bytes.push_back(static_cast<std::uint8_t>(0xF0 + extra));
    }
}

TEST(TemplateText, KnownVectors) {
    const std::pair<std::string, std::string> vectors[] = {
        {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"\xff\xfe\xfd", "//79"}};
    for (const auto& [plain, text] : vectors) {
        const std::vector<std::uint8_t> bytes(plain.begin(), plain.end());
        EXPECT_EQ(templateToText(bytes), text);
        EXPECT_EQ(*templateFromText(text), bytes);
    }
}

TEST(TemplateText, MalformedTextsAreRefused) {
    const char* texts[] = {
        "",          // nothing
        "Zg=",       // length not a multiple of four
        "Zg",        // unpadded
        "Zm9v\n",    // line break
        "Zm 9v",     // space
        "Zm9v====",  // a block of padding
        "Z===",      // too much padding
        "Zg==Zm8=",  // padding in the middle
        "Zm-_",      // URL-safe alphabet
        "Zh==",      // non-zero bits under the padding
        "Zm9=",      // non-zero bits under the padding
        "Zm\xc3\xa9", // non-ASCII
    };
    // Only canonical padded text is accepted, so each text must fail for the reason given beside
    // it.
    for (const char* text : texts)
        EXPECT_FALSE(templateFromText(text).ok()) << '"' << text << '"';
}

} // namespace
} // namespace fp

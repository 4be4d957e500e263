/*
 * Tests export and import of ISO 19794-2 minutiae records. A round trip must keep the header
 * fields and keep the minutiae up to rounding, and values outside the format must be pinned on
 * export. Every cut-short or corrupted record must be refused. Third-party records from the
 * fingerprint folder must import and then re-export byte for byte. The helpers build one fixed
 * feature set and measure angle gaps around the circle.
 */
#include "iso/Iso19794.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <numbers>

namespace {

// Reads the whole file as bytes, so a file that cannot be opened gives an empty vector.
std::vector<std::uint8_t> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

fp::Features sample() {
    fp::Features f;
    f.width = 388;
    f.height = 374;
    f.dpi = 500;
    f.quality = 71;
    // The minutiae cover the edge cases: angle 0, an angle just below 2*pi, the far corner (387,
    // 373) of a 388 x 374 image, fractional coordinates, and qualities of 0 and 100.
    f.minutiae = {{10, 20, 0.0f, fp::MinutiaType::Ending, 80},
                  {387, 373, 6.2f, fp::MinutiaType::Bifurcation, 100},
                  {150.4f, 99.6f, 3.14159f, fp::MinutiaType::Other, 0}};
    return f;
}

double angleGap(double a, double b) {
    // Gives the distance on the circle. For 0.1 and 6.2 the raw gap of 6.1 becomes 2*pi - 6.1,
    // about 0.18.
    const double d = std::fmod(std::abs(a - b), 2 * std::numbers::pi);
    return std::min(d, 2 * std::numbers::pi - d);
}

TEST(Iso19794, RoundTripKeepsMinutiaeWithinQuantisation) {
    const fp::Features in = sample();
    const auto bytes = fp::exportIso19794(in);
    const auto out = fp::importIso19794(bytes);
    ASSERT_TRUE(out.ok()) << out.error().message;
    EXPECT_EQ(out->width, in.width);
    EXPECT_EQ(out->height, in.height);
    EXPECT_EQ(out->dpi, in.dpi);
    EXPECT_EQ(out->quality, in.quality);
    ASSERT_EQ(out->minutiae.size(), in.minutiae.size());
    for (std::size_t i = 0; i < in.minutiae.size(); ++i) {
        const auto& a = in.minutiae[i];
        const auto& b = out->minutiae[i];
        // Coordinates come back as whole numbers, so 150.4 returns as 150 and 99.6 returns as 100.
        EXPECT_EQ(b.x, std::round(a.x));
        EXPECT_EQ(b.y, std::round(a.y));
        // The tolerance pi/256 is half a step of 2*pi/256, which is the largest rounding error
        // when angles are kept in 256 steps.
        EXPECT_LE(angleGap(a.angle, b.angle), std::numbers::pi / 256 + 1e-6);
        EXPECT_EQ(b.type, a.type);
        EXPECT_EQ(b.quality, a.quality);
    }
    // Exporting the imported features again must give the same bytes, so one pass of quantisation
    // is stable.
    EXPECT_EQ(fp::exportIso19794(*out), bytes);
}

TEST(Iso19794, ExportPinsValuesOutsideTheFormat) {
    fp::Features f = sample();
    f.minutiae[0].x = -50;
    f.minutiae[0].y = 1e9f;
    f.minutiae[1].x = std::numeric_limits<float>::quiet_NaN();
    f.minutiae[1].angle = std::numeric_limits<float>::infinity();
    const auto out = fp::importIso19794(fp::exportIso19794(f));
    ASSERT_TRUE(out.ok()) << out.error().message;
    EXPECT_EQ(out->minutiae[0].x, 0.0f);
    // 1e9 is pinned to 16383, the top of a fourteen-bit field, and -50 is pinned to 0.
    EXPECT_EQ(out->minutiae[0].y, 16383.0f);
    EXPECT_EQ(out->minutiae[1].x, 0.0f);
    EXPECT_EQ(out->minutiae[1].angle, 0.0f);
}

TEST(Iso19794, EveryTruncationIsAnError) {
    const auto bytes = fp::exportIso19794(sample());
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        // Every prefix, from empty up to one byte short of the whole record, must be refused.
        const auto r = fp::importIso19794(std::span(bytes).first(n));
        EXPECT_FALSE(r.ok()) << "accepted a record cut to " << n << " bytes";
    }
}

TEST(Iso19794, CorruptHeadersAreErrors) {
    struct Case {
        const char* what;
        std::size_t offset;
        std::uint8_t value;
    };
    const Case cases[] = {
        {"magic", 0, 'X'},           {"version", 5, '1'},          {"length beyond data", 8, 0x7F},
        {"zero resolution", 18, 0},  {"zero views", 22, 0},        {"finger position", 24, 11},
        {"minutiae count", 27, 200}, {"minutia quality", 33, 101},
    };
    for (const Case& c : cases) {
        auto bytes = fp::exportIso19794(sample());
        bytes[c.offset] = c.value;
        // The resolution case also zeroes byte 19, so the value read across both bytes is zero and
        // not just its first byte.
        if (c.offset == 18) bytes[19] = 0;
        EXPECT_FALSE(fp::importIso19794(bytes).ok()) << c.what;
    }
}

TEST(Iso19794, ImportsThirdPartyRecords) {
    const std::filesystem::path dir = std::filesystem::path(TAVO_FINGERPRINTS_DIR) / "iso19794-2/fvc2002";
    // The test is skipped rather than failed when the data folder is absent.
    if (!std::filesystem::is_directory(dir)) GTEST_SKIP() << "no ISO templates at " << dir;
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        if (entry.path().extension() != ".iso") continue;
        ++files;
        const auto bytes = readFile(entry.path());
        const auto f = fp::importIso19794(bytes);
        ASSERT_TRUE(f.ok()) << entry.path() << ": " << f.error().message;
        EXPECT_EQ(f->dpi, 500) << entry.path();
        EXPECT_GE(f->minutiae.size(), 10u) << entry.path();
        for (const auto& m : f->minutiae) {
            EXPECT_LT(m.x, f->width);
            EXPECT_LT(m.y, f->height);
            EXPECT_GE(m.angle, 0.0f);
            EXPECT_LT(m.angle, 2 * std::numbers::pi);
        }
        // Third-party records must re-export exactly, so import keeps everything that export
        // writes back.
        EXPECT_EQ(fp::exportIso19794(*f), bytes) << entry.path();
    }
    // At least one .iso file must have been found, so an empty folder fails instead of passing
    // with nothing checked.
    EXPECT_GT(files, 0);
}

} // namespace

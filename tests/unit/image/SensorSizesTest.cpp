/*
 * Checks the sensor geometry table. Each standard sensor must be known by the byte count of its
 * raw frame alone. A raw frame must become an image with that sensor's width, height and
 * resolution. Adding a geometry must refuse clashes and bad values, and settings text must parse
 * in both of its forms.
 */
#include "image/SensorSizes.h"

#include <gtest/gtest.h>

#include <set>

namespace fp {
namespace {

TEST(SensorSizes, StandardTableIdentifiesEachSensorByByteCount) {
    std::set<std::size_t> counts;
    for (const auto& g : SensorSizes::standard().geometries())
        EXPECT_TRUE(counts.insert(g.byteCount()).second) << g.width << " x " << g.height;
    // Each width times height is a byte count the standard table must recognise, for example 256 x
    // 288 = 73728 bytes.
    for (const auto& [w, h] : {std::pair{256, 288}, {280, 360}, {300, 400}, {320, 480}})
        ASSERT_TRUE(SensorSizes::standard().find(static_cast<std::size_t>(w) * h).has_value()) << w << " x " << h;
}

TEST(SensorSizes, RawImageKeepsRowsAndTakesTheSensorsResolution) {
    SensorSizes sizes;
    ASSERT_TRUE(sizes.add({3, 2, 569}).ok());
    const std::vector<std::uint8_t> raw{1, 2, 3, 4, 5, 6};
    auto image = decodeRawSensorImage(raw, sizes);
    ASSERT_TRUE(image.ok()) << image.error().message;
    EXPECT_EQ(image->width, 3);
    EXPECT_EQ(image->height, 2);
    EXPECT_EQ(image->dpi, 569);
    // Rows are read in order, so the fourth byte, 4, starts the second row at (0, 1).
    EXPECT_EQ(image->at(0, 1), 4);
}

TEST(SensorSizes, RefusesUnknownCountsDuplicatesAndNonsense) {
    SensorSizes sizes;
    ASSERT_TRUE(sizes.add({300, 400, 500}).ok());
    // 400 x 300 is refused although its sides differ, because its byte count of 120000 equals that
    // of the 300 x 400 already added.
    EXPECT_FALSE(sizes.add({400, 300, 500}).ok());
    EXPECT_FALSE(sizes.add({0, 300, 500}).ok());
    EXPECT_FALSE(sizes.add({200, 300, 1}).ok());
    // 119999 bytes is one short of the only registered count, 120000, so no sensor matches.
    const std::vector<std::uint8_t> raw(119999, 255);
    EXPECT_EQ(decodeRawSensorImage(raw, sizes).error().code, ErrorCode::UnsupportedFormat);
}

TEST(SensorSizes, ParsesSettingsText) {
    struct Case { const char* text; int width, height, dpi; };
    // Without an @ part the resolution comes out as 500, and the separator may be x in either
    // case.
    const Case good[] = {{"280x360", 280, 360, 500}, {"296X560@569", 296, 560, 569}};
    for (const auto& c : good) {
        auto g = parseSensorGeometry(c.text);
        ASSERT_TRUE(g.ok()) << c.text;
        EXPECT_EQ(g->width, c.width);
        EXPECT_EQ(g->height, c.height);
        EXPECT_EQ(g->dpi, c.dpi);
    }
    for (const char* text : {"", "280", "280x", "x360", "280x360@", "280x360@50", "0x360", "-280x360", "280 x 360",
                             "280x360@500dpi", "99999x2"})
        EXPECT_FALSE(parseSensorGeometry(text).ok()) << '"' << text << '"';
}

} // namespace
} // namespace fp

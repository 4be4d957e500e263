// Small rules of the screens: the error sign's polygons, the weekday, the duration, the status tick.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "DayOfWeek.h"
#include "FingerPictures.h"
#include "RecordingPrompt.h"
#include "StationSession.h"

namespace tavo::client::test {
namespace {

// Each polygon is one arm of the cross, starting near the corner (35, 40) with corners set in 15
// pixels; the far corners lie e to the right and f down, so for 159 x 211 the first arm reaches x
// = 35 + 89 = 124 and y = 40 + 118 = 158.
TEST(ErrorSign, PolygonsFollowThePictureSize)
{
    // 159 x 211: e = 159 - 70 = 89, f = round(211 / 159 * 89) = 118.
    const auto polygons = errorSignPolygons(QSize(159, 211));
    EXPECT_EQ(polygons[0], QPolygon({QPoint(50, 40), QPoint(124, 143), QPoint(109, 158), QPoint(35, 55)}));
    // The second arm is the first mirrored about the picture's vertical middle, x -> 159 - x,
    // because 35 + (35 + e) equals the width when e = width - 70.
    EXPECT_EQ(polygons[1], QPolygon({QPoint(109, 40), QPoint(124, 55), QPoint(50, 158), QPoint(35, 143)}));
    // 100 x 50: e = 30, f = round(15.0) = 15.
    const auto flat = errorSignPolygons(QSize(100, 50));
    // With f = 15, the far corner's y is 40 + 15 - 15 = 40, so the arm's top edge lies flat at the
    // starting height.
    EXPECT_EQ(flat[0], QPolygon({QPoint(50, 40), QPoint(65, 40), QPoint(50, 55), QPoint(35, 55)}));

    QImage image(159, 211, QImage::Format_RGB32);
    image.fill(Qt::white);
    drawErrorSign(image);
    // Pixel (80, 100) lies on both arms, and (5, 5) is outside the box that starts at (35, 40), so
    // the white fill stays there.
    EXPECT_EQ(image.pixel(80, 100), kErrorRed); // where the arms cross
    EXPECT_EQ(image.pixel(5, 5), qRgb(255, 255, 255));
}

TEST(DayOfWeek, ThreeLetterNames)
{
    EXPECT_EQ(GetDayOfWeekText(QDateTime(QDate(2026, 12, 13), QTime(23, 59))), QStringLiteral("SUN"));
    // The last minute of one day and the first minute of the next give neighbouring names, so the
    // name changes exactly at midnight.
    EXPECT_EQ(GetDayOfWeekText(QDateTime(QDate(2026, 12, 14), QTime(0, 0))), QStringLiteral("MON"));
    EXPECT_EQ(GetDayOfWeekText(QDateTime(QDate(2026, 12, 19), QTime(12, 0))), QStringLiteral("SAT"));
}

TEST(StatusBar, DurationAndEngineOnlyWhileTheCommandsAreEnabled)
{
    QTemporaryDir dir;
    ClientSettings settings(dir.path());
    RecordingPrompt prompt;
    StationSession session(settings, prompt);
    const QDateTime start(QDate(2026, 12, 13), QTime(8, 0, 0));
    session.setStartTime(start);
    // Before EnableControl(true), a tick fills neither text.
    session.tick(start.addSecs(3725), QStringLiteral("1.0.0"));
    EXPECT_TRUE(session.durationText().isEmpty());
    EXPECT_TRUE(session.engineText().isEmpty());
    session.EnableControl(true);
    session.tick(start.addSecs(3725), QStringLiteral("1.0.0"));
    // 3725 s = 1 h, 2 min, 5 s, each shown with two digits.
    EXPECT_EQ(session.durationText(), QStringLiteral("     Duration : 01:02:05"));
    EXPECT_EQ(session.engineText(), QStringLiteral("  TAVO Identification Engine Version : 1.0.0"));
    session.EnableControl(false);
    // Once control is disabled again, a tick keeps the last duration instead of clearing it or
    // moving on to 99999 s.
    session.tick(start.addSecs(99999), QStringLiteral("-"));
    EXPECT_EQ(session.durationText(), QStringLiteral("     Duration : 01:02:05"));
    // Hours are neither capped at two digits nor wrapped at a day.
    EXPECT_EQ(formatDuration(100 * 3600), QStringLiteral("100:00:00"));
}

} // namespace
} // namespace tavo::client::test

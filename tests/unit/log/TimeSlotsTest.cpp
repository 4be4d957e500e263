// The pure parts of the access check and of the cache loader's progress display.
#include <gtest/gtest.h>

#include "TimeZoneCheck.h"
#include "ZoneCache.h"

namespace tavo {
namespace {

// Builds a slot from one whole hour to another, so slot(8, 17) covers 08:00 to 17:00.
TimeSlot slot(int inHour, int outHour)
{
    return {QTime(inHour, 0), QTime(outHour, 0)};
}

TEST(TimeSlots, BothEndsIncludedToTheSecond)
{
    // Setting only a later slot shows that slotsAllow checks every slot, not only the first.
    GroupSlots zones{};
    zones[2] = slot(8, 17); // only the third slot is set
    const struct {
        QTime time;
        bool allowed;
    } cases[] = {
        {QTime(7, 59, 59), false}, {QTime(8, 0, 0), true}, {QTime(12, 0), true},
        {QTime(17, 0, 0), true},   {QTime(17, 0, 0, 999), true}, {QTime(17, 0, 1), false},
    };
    // 17:00:00.999 passes and 17:00:01 fails, so the out time is compared to the whole second and
    // milliseconds are ignored.
    for (const auto& c : cases)
        EXPECT_EQ(slotsAllow(zones, c.time), c.allowed) << c.time.toString().toStdString();
}

TEST(TimeSlots, EmptySlotsNeverMatchEvenAtMidnight)
{
    // A table with no slot set refuses every time, midnight included.
    EXPECT_FALSE(slotsAllow(GroupSlots{}, QTime(0, 0)));
    GroupSlots zones{};
    zones[0] = slot(6, 14);
    zones[4] = slot(20, 23);
    // 21:00 falls in the fifth slot, 20 to 23, while 18:00 falls between the two set slots.
    EXPECT_TRUE(slotsAllow(zones, QTime(21, 0)));
    EXPECT_FALSE(slotsAllow(zones, QTime(18, 0)));
}

TEST(TimeSlots, ASlotWhoseInEqualsItsOutIsEmpty)
{
    const struct {
        QTime in;
        QTime out;
        QTime at;
    } cases[] = {
        {QTime(0, 0), QTime(0, 0), QTime(0, 0)},       // the seed's "no working time", at exactly midnight
        {QTime(0, 0), QTime(0, 0), QTime(0, 0, 0, 500)},
        {QTime(8, 0), QTime(8, 0), QTime(8, 0)},
        {QTime(17, 0), QTime(8, 0), QTime(17, 0)},     // out before in: nothing
    };
    for (const auto& c : cases) {
        GroupSlots zones{};
        zones[0] = TimeSlot{c.in, c.out};
        // Equal or reversed ends give no time at all, even at the exact in time or half a second
        // after midnight.
        EXPECT_FALSE(slotsAllow(zones, c.at)) << c.in.toString().toStdString() << "-" << c.out.toString().toStdString();
    }
}

TEST(TimeSlots, WeekdayCodesStartTheWeekOnSunday)
{
    // 2026-02-01 is a Sunday.
    const char* expected[] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(weekdayCode(QDate(2026, 2, 1).addDays(i)), QString::fromLatin1(expected[i]));
    // An invalid date gives an empty code rather than a weekday.
    EXPECT_TRUE(weekdayCode(QDate()).isEmpty());
    const QString sunday = timeZoneStatement(QStringLiteral("SUN"));
    EXPECT_FALSE(sunday.contains(QStringLiteral("MON")));
    EXPECT_EQ(sunday.count(QStringLiteral("TZ_SUN_IN")), 10);
}

TEST(ProgressStep, AFiftiethRoundedHalfUp)
{
    const struct {
        qint64 rows;
        int step;
    } cases[] = {{1, 0}, {24, 0}, {25, 1}, {74, 1}, {75, 2}, {1000, 20}, {1024, 20}, {1025, 21}};
    // The step is the row count divided by 50, rounded half up: 24/50 = 0.48 gives 0, 25/50 = 0.5
    // gives 1, 1024/50 = 20.48 gives 20, and 1025/50 = 20.5 gives 21.
    for (const auto& c : cases)
        EXPECT_EQ(progressStep(c.rows), c.step) << c.rows;
}

} // namespace
} // namespace tavo

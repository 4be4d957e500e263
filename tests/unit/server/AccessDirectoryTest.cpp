// The access decision the server makes from memory while the database is away: the same rules as the
// database's check, and refusal for whatever the memory does not know.
#include <gtest/gtest.h>

#include "AccessDirectory.h"

namespace tavo {
namespace {

// Monday 2026-12-14 and Sunday 2026-12-13.
const QDate kMonday(2026, 12, 14);
const QDate kSunday(2026, 12, 13);

DirectoryContents office()
{
    DirectoryContents c;
    c.users = {{7, "seven", 2, true}, {8, "eight", 2, false}, {9, "nine", 4, true}, {10, "ten", 5, true}};
    // Group 2: empty slot, then zone 11 (Monday 08:00-17:00, Sunday closed as 00:00-00:00); group 4
    // names a zone that does not exist; group 5 is not there at all.
    c.groups = {{2, {0, 11, 0, 0, 0}}, {4, {99, 0, 0, 0, 0}}};
    DirectoryZone zone;
    zone.zoneId = 11;
    for (auto& day : zone.days)
        day = TimeSlot{QTime(0, 0), QTime(0, 0)};
    zone.days[0] = TimeSlot{QTime(8, 0), QTime(17, 0)};
    c.zones = {zone};
    return c;
}

struct Case {
    const char* name;
    int user;
    QDateTime moment;
    bool valid;
    bool allowed;
};

class AccessDirectoryDecides : public ::testing::TestWithParam<Case> {};

TEST_P(AccessDirectoryDecides, LikeTheDatabaseAndRefusesWhatItDoesNotKnow)
{
    AccessDirectory directory;
    directory.replace(office());
    const Case& c = GetParam();
    const AccessDecision decision = directory.decide(c.user, c.moment);
    EXPECT_TRUE(decision.fromMemory);
    EXPECT_EQ(decision.valid, c.valid);
    EXPECT_EQ(decision.allowed, c.allowed);
    EXPECT_EQ(decision.userName.isEmpty(), !c.valid) << "the name comes with a valid user only";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AccessDirectoryDecides,
    ::testing::Values(Case{"MondayAtEight", 7, QDateTime(kMonday, QTime(8, 0)), true, true},
                      Case{"MondayAtFive", 7, QDateTime(kMonday, QTime(17, 0, 0, 400)), true, true},
                      Case{"MondayAfterFive", 7, QDateTime(kMonday, QTime(17, 0, 1)), true, false},
                      Case{"SundayClosed", 7, QDateTime(kSunday, QTime(9, 0)), true, false},
                      Case{"SundayMidnight", 7, QDateTime(kSunday, QTime(0, 0)), true, false},
                      Case{"InvalidUserInHours", 8, QDateTime(kMonday, QTime(9, 0)), false, true},
                      Case{"ZoneUnknown", 9, QDateTime(kMonday, QTime(9, 0)), true, false},
                      Case{"GroupUnknown", 10, QDateTime(kMonday, QTime(9, 0)), true, false},
                      Case{"UserUnknown", 6, QDateTime(kMonday, QTime(9, 0)), false, false}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST(AccessDirectory, NothingLoadedRefusesEveryone)
{
    AccessDirectory directory;
    EXPECT_FALSE(directory.decide(7, QDateTime(kMonday, QTime(9, 0))).admitted());
    directory.replace(office());
    EXPECT_TRUE(directory.decide(7, QDateTime(kMonday, QTime(9, 0))).admitted());
    directory.clear();
    EXPECT_FALSE(directory.decide(7, QDateTime(kMonday, QTime(9, 0))).admitted());
}

} // namespace
} // namespace tavo

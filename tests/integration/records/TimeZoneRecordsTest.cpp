/*
 * Integration tests for TimeZoneStore over the TZ, TZG and USER tables. Zones 1 to 5 and group 1
 * are present at the start, and deleting them is refused, while zones and groups made with
 * saveTimeZone and saveGroup can be deleted. A parameterized suite checks, for each filter, that
 * availableUsers counts exactly what assignAll then moves into a group, and that unassignAll takes
 * the moved users out again. Results are read back through the store and, where the stored form
 * matters, through direct SQL.
 */
#include "RecordsFixture.h"
#include "TimeZoneStore.h"

namespace tavo::test {
namespace {

using admin::DeleteOutcome;
using admin::TimeZoneStore;

class TimeZoneRecordsTest : public RecordsFixture {};

TEST_F(TimeZoneRecordsTest, defaultZonesAndTheDefaultGroupAreNotDeleted)
{
    if (!m_storage)
        return;
    TimeZoneStore store(*m_storage);
    // Three of the five present zones are tried; each must be refused, and the id is printed when
    // one is not.
    for (qint64 id : {1, 3, 5})
        EXPECT_EQ(store.deleteTimeZone(id), DeleteOutcome::Refused) << id;
    EXPECT_EQ(store.deleteGroup(1), DeleteOutcome::Refused);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TZ WHERE TZ_ID <= 5")), QStringLiteral("5"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TZG WHERE TZG_ID = 1")), QStringLiteral("1"));

    // A sixth zone goes.
    auto id = store.saveTimeZone(admin::TimeZoneRecord::wholeDay());
    ASSERT_TRUE(id.ok());
    // New ids follow the five present zones, so the first saved zone gets 6.
    EXPECT_EQ(*id, 6);
    EXPECT_EQ(store.deleteTimeZone(*id), DeleteOutcome::Deleted);
    // Deleting zone 6 brings the table back to the five present rows.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TZ")), QStringLiteral("5"));
}

TEST_F(TimeZoneRecordsTest, aNewTimeZoneSavedUnchangedCoversTheWholeDayEveryDay)
{
    if (!m_storage)
        return;
    TimeZoneStore store(*m_storage);
    // wholeDay() sets in to 00:00 and out to 23:59 for every day; the list shows each day as "in
    // To out".
    admin::TimeZoneRecord zone = admin::TimeZoneRecord::wholeDay();
    // The apostrophe must survive the save and come back unchanged in the list.
    zone.name = QStringLiteral("Night's watch");
    auto id = store.saveTimeZone(zone);
    ASSERT_TRUE(id.ok());
    auto rows = store.timeZones();
    ASSERT_TRUE(rows.ok());
    const auto& row = rows->last();
    EXPECT_EQ(row.name, QStringLiteral("Night's watch"));
    for (const QString& day : row.days)
        EXPECT_EQ(day, QStringLiteral("00:00 To 23:59"));
    auto back = store.timeZone(*id);
    ASSERT_TRUE(back.ok());
    // in and out are indexed by day, 0 to 6, so index 6 is the last day.
    EXPECT_EQ(back->in[0], QTime(0, 0));
    EXPECT_EQ(back->out[6], QTime(23, 59));
}

TEST_F(TimeZoneRecordsTest, aGroupWithOnlyItsFirstSlotStoresZeroInTheOthers)
{
    if (!m_storage)
        return;
    TimeZoneStore store(*m_storage);
    admin::TimeZoneGroupRecord group;
    group.name = QStringLiteral("Day shift");
    // The first slot refers to zone 2, and the four zeros mean no zone; the query below shows they
    // are stored as 0.
    group.zones = {2, 0, 0, 0, 0};
    auto id = store.saveGroup(group);
    ASSERT_TRUE(id.ok());
    EXPECT_EQ(scalar(QStringLiteral("SELECT CONCAT_WS(',', TZ_ID_1, TZ_ID_2, TZ_ID_3, TZ_ID_4, TZ_ID_5) FROM TZG WHERE TZG_ID=?"),
                     {*id}),
              QStringLiteral("2,0,0,0,0"));
    auto groups = store.groups();
    ASSERT_TRUE(groups.ok());
    const auto it = std::find_if(groups->begin(), groups->end(), [&](const auto& g) { return g.id == *id; });
    ASSERT_NE(it, groups->end());
    // Slot 1 shows zone 2's name and empty slots give empty names.
    EXPECT_EQ(it->zoneNames[0], QStringLiteral("Office Hours"));
    EXPECT_TRUE(it->zoneNames[1].isEmpty());
    // zonesText joins the five names with ", " inside "( " and " )", so the empty slots leave bare
    // separators.
    EXPECT_EQ(it->zonesText(), QStringLiteral("( Office Hours, , , ,  )"));
    EXPECT_EQ(store.deleteGroup(*id), DeleteOutcome::Deleted);
}

// One row of the parameter table: a filter, and the padded user ids that assignAll is expected to
// move, in the order selectedUsers returns them.
struct MoveAllCase {
    const char* name;
    admin::GroupUserFilter filter;
    QStringList moved;
};

class MoveAllTest : public TimeZoneRecordsTest, public ::testing::WithParamInterface<MoveAllCase> {};

TEST_P(MoveAllTest, moveAllTakesWhatTheFiltersSelect)
{
    if (!m_storage)
        return;
    addZone(1);
    addDepartment(1, 1);
    addDepartment(2, 1);
    addSection(1);
    // The department and section cases below show that anna and bob are in department 1, and that
    // anna and o'neil are in section 1.
    addUser(1, QStringLiteral("anna"), 1, 0, 1, 1);
    addUser(2, QStringLiteral("bob"), 1, 0, 1, 0);
    addUser(3, QStringLiteral("o'neil"), 2, 0, 0, 1);
    TimeZoneStore store(*m_storage);
    admin::TimeZoneGroupRecord group;
    group.name = QStringLiteral("target");
    // The group has no zones set; only its id is used.
    auto id = store.saveGroup(group);
    ASSERT_TRUE(id.ok());

    // Before the move, the users on offer must number the same as those assignAll then moves.
    auto available = store.availableUsers(*id, GetParam().filter);
    ASSERT_TRUE(available.ok());
    EXPECT_EQ(available->size(), GetParam().moved.size());
    ASSERT_TRUE(store.assignAll(*id, GetParam().filter));
    auto selected = store.selectedUsers(*id);
    ASSERT_TRUE(selected.ok());
    QStringList ids;
    for (const auto& u : *selected)
        ids << u.userId;
    EXPECT_EQ(ids, GetParam().moved);

    ASSERT_TRUE(store.unassignAll(*id));
    EXPECT_TRUE(store.selectedUsers(*id)->isEmpty());
    // Worked example: the section case moves 2 users including 00003, so 2 rows are expected; the
    // department case moves 2 users without 00003, so 2 + 1 = 3. The formula counts user 3 at
    // group 0 whether moved or not, and users 1 and 2 only when moved.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM USER WHERE TZG_ID=0")),
              QString::number(GetParam().moved.size() + (GetParam().moved.contains(QStringLiteral("00003")) ? 0 : 1)));
}

// Each case is named by its name field in the test output. The last case shows that an id without
// a wildcard matches that id whole.
INSTANTIATE_TEST_SUITE_P(
    Filters, MoveAllTest,
    ::testing::Values(MoveAllCase{"none", {}, {"00001", "00002", "00003"}},
                      MoveAllCase{"department", {{}, false, QStringLiteral("1"), {}}, {"00001", "00002"}},
                      MoveAllCase{"section", {{}, false, {}, QStringLiteral("1")}, {"00001", "00003"}},
                      MoveAllCase{"nameWithApostrophe", {QStringLiteral("o'n%"), true, {}, {}}, {"00003"}},
                      MoveAllCase{"idWithoutWildcardIsWhole", {QStringLiteral("00002"), false, {}, {}}, {"00002"}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(TimeZoneRecordsTest, oneUserMovesInAndOut)
{
    if (!m_storage)
        return;
    addUser(7, QStringLiteral("gus"));
    TimeZoneStore store(*m_storage);
    admin::TimeZoneGroupRecord group;
    group.name = QStringLiteral("late");
    auto id = store.saveGroup(group);
    ASSERT_TRUE(id.ok());
    // assign takes the padded user id and unassign puts the user back in group 0.
    ASSERT_TRUE(store.assign(QStringLiteral("00007"), *id));
    EXPECT_EQ(store.selectedUsers(*id)->size(), 1);
    ASSERT_TRUE(store.unassign(QStringLiteral("00007")));
    // The row is found by the bare number 7, while the store was given 00007.
    EXPECT_EQ(scalar(QStringLiteral("SELECT TZG_ID FROM USER WHERE USER_ID=7")), QStringLiteral("0"));
}

} // namespace
} // namespace tavo::test

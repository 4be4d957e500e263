// Departments, their members and sections against the real database: the counts of the list, the
// record's save and delete, and the four assignments of the member window as the operator uses them.
#include "MasterDataFixture.h"

#include "DepartmentMemberStore.h"
#include "DepartmentStore.h"
#include "SectionStore.h"

namespace tavo::test {
namespace {

using Departments = MasterDataFixture;

// Gathers the user ids in the order the store returned them, so a test compares both which users
// came back and their order with one list.
QStringList userIds(const std::vector<DepartmentUserRow>& rows)
{
    QStringList ids;
    for (const auto& row : rows)
        ids << row.userId;
    return ids;
}

// Audit has no zone, Gone zone points at key 999, which has no zone row, and Sales holds users 1
// to 3. User 4 has no department and only an own zone, so it is counted in no department.
TEST_F(Departments, ListCountsMembersAndShowsAnEmptyDepartmentWithZero)
{
    const int north = addZone(QStringLiteral("North"));
    const int sales = addDepartment(QStringLiteral("Sales"), north);
    const int audit = addDepartment(QStringLiteral("Audit"), 0);
    const int gone = addDepartment(QStringLiteral("Gone zone"), 999);
    addUsers(1, 3, sales);
    addUser(4, 0, north);

    DepartmentStore store(*m_storage);
    auto list = store.list();
    ASSERT_TRUE(list.ok()) << list.error().message;
    // One row per department, none dropped for a missing zone, and the rows come in name order:
    // Audit, Gone zone, Sales.
    ASSERT_EQ(list->size(), 3u);
    EXPECT_EQ((*list)[0].id, audit);
    EXPECT_EQ((*list)[0].users, 0);
    EXPECT_EQ((*list)[0].zoneName, QString());
    EXPECT_EQ((*list)[1].id, gone);
    EXPECT_EQ((*list)[1].zoneName, QString()) << "a zone that is gone shows no name";
    EXPECT_EQ((*list)[2].id, sales);
    EXPECT_EQ((*list)[2].zoneName, QStringLiteral("North"));
    EXPECT_EQ((*list)[2].users, 3);

    auto members = store.members(sales);
    ASSERT_TRUE(members.ok());
    ASSERT_EQ(members->size(), 3u);
    // User ids come back as five-digit text with leading zeros, so user number 1 reads "00001".
    EXPECT_EQ(members->front().userId, QStringLiteral("00001"));
}

TEST_F(Departments, SaveStampsTheDateStoresZeroWithoutZoneAndBindsTheName)
{
    DepartmentStore store(*m_storage);
    const QDateTime now(QDate(2026, 3, 4), QTime(5, 6, 7));
    // The name holds quotes and brackets. It comes back unchanged only if the store passes it as a
    // bound value and not as statement text.
    auto key = store.save({0, QStringLiteral("O'Brien ') OR ('1"), 0, {}}, now);
    ASSERT_TRUE(key.ok()) << key.error().message;
    auto stored = store.record(*key);
    ASSERT_TRUE(stored.ok() && stored->has_value());
    EXPECT_EQ((*stored)->name, QStringLiteral("O'Brien ') OR ('1"));
    EXPECT_EQ((*stored)->zoneId, 0);
    EXPECT_EQ((*stored)->date, now);

    const int zone = addZone(QStringLiteral("South"));
    // Saving with an existing key updates that row and returns the same key. The date is
    // re-stamped with the new time, one day later.
    auto again = store.save({*key, QStringLiteral("Renamed"), zone, {}}, now.addDays(1));
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(*again, *key);
    // The date is read back as text, so "2026-03-05 05:06:07" is the original time plus the one
    // day passed to the second save.
    EXPECT_EQ(scalar(QStringLiteral("SELECT CONCAT(DEP_NAME, '/', ZN_ID, '/', DATE) FROM DEPARTMENT")),
              QStringLiteral("Renamed/%1/2026-03-05 05:06:07").arg(zone));
    // Neither save produced a failure report.
    EXPECT_TRUE(m_reporter.failures().isEmpty());
}

TEST_F(Departments, AFailedSaveGivesTheErrorClassAndMessageAndReportsNothing)
{
    DepartmentStore store(*m_storage);
    // A 101-character name is rejected by the DEP_NAME column, and the test expects that failure
    // from the database.
    auto key = store.save({0, QString(101, QLatin1Char('x')), 0, {}});
    ASSERT_FALSE(key.ok());
    const DbFailure failure = failureOf(key.error());
    EXPECT_EQ(failure.errorClass, QStringLiteral("StatementError"));
    EXPECT_TRUE(failure.message.contains(QStringLiteral("DEP_NAME"))) << failure.message.toStdString();
    // The log line joins prefix, id, "Error:", error class, "-" and message with no spaces between
    // them.
    EXPECT_EQ(failureLogLine(QStringLiteral("Department Save Failed. ID:"), QStringLiteral("0"), failure),
              QStringLiteral("Department Save Failed. ID:0Error:StatementError-") + failure.message);
    EXPECT_TRUE(m_reporter.failures().isEmpty()) << "the window shows its own text";
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM DEPARTMENT")), QStringLiteral("0"));
}

TEST_F(Departments, DeleteLeavesTheMembersPointingAtTheGoneDepartment)
{
    const int sales = addDepartment(QStringLiteral("Sales"), 0);
    addUser(1, sales);
    DepartmentStore store(*m_storage);
    ASSERT_TRUE(store.remove(sales).ok());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM DEPARTMENT")), QStringLiteral("0"));
    // Removing a department does not touch users; the user still holds the removed key.
    EXPECT_EQ(scalar(QStringLiteral("SELECT DEP_ID FROM USER")), QString::number(sales));
}

TEST_F(Departments, AssignAllTakesMembersOfOtherDepartmentsAndReleaseAllLeavesNoneWithADepartment)
{
    const int a = addDepartment(QStringLiteral("A"), 0);
    const int b = addDepartment(QStringLiteral("B"), 0);
    addUsers(1, 2, a);
    addUsers(3, 2, b);
    // Users 1 and 2 are in A, 3 and 4 are in B, and 5 has no department.
    addUser(5, 0);
    DepartmentMemberStore members(*m_storage);

    auto available = members.available(a);
    ASSERT_TRUE(available.ok());
    // Available for A means every user outside A: B's two members and the user without a
    // department, by user id.
    EXPECT_EQ(userIds(*available), (QStringList{QStringLiteral("00003"), QStringLiteral("00004"), QStringLiteral("00005")}));
    EXPECT_EQ((*available)[0].departmentName, QStringLiteral("B"));
    EXPECT_EQ((*available)[2].departmentName, QString());

    // Assigning all to A also pulls in members of other departments, so afterwards A has all five
    // users and nobody is left available.
    ASSERT_TRUE(members.assignAll(a));
    EXPECT_EQ(members.selected(a)->size(), 5u);
    EXPECT_TRUE(members.available(a)->empty());
    EXPECT_TRUE(members.selected(b)->empty()) << "B's members were taken as well";

    // Releasing all from A writes 0 to every user's department, and 0 counts as no department.
    ASSERT_TRUE(members.releaseAll(a));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM USER WHERE DEP_ID=0")), QStringLiteral("5"));
}

TEST_F(Departments, ReleaseOneStoresZeroAndTheUserIsAvailableEverywhere)
{
    const int a = addDepartment(QStringLiteral("A"), 0);
    const int b = addDepartment(QStringLiteral("B"), 0);
    addUsers(1, 2, a);
    DepartmentMemberStore members(*m_storage);

    // Release takes only the user id and stores 0, not the key of the department it left.
    ASSERT_TRUE(members.release(QStringLiteral("00002")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT DEP_ID FROM USER WHERE USER_ID=2")), QStringLiteral("0"));
    EXPECT_EQ(userIds(*members.available(a)), QStringList{QStringLiteral("00002")});
    // A user with department 0 is offered to every department, so B sees user 1 (still in A) and
    // user 2 (released).
    EXPECT_EQ(userIds(*members.available(b)), (QStringList{QStringLiteral("00001"), QStringLiteral("00002")}));

    ASSERT_TRUE(members.assign(b, QStringLiteral("00002")));
    EXPECT_EQ(userIds(*members.selected(b)), QStringList{QStringLiteral("00002")});
    // A value that tries to widen the statement changes nothing (the database refuses the text).
    members.assign(b, QStringLiteral("1' OR '1'='1"));
    EXPECT_EQ(userIds(*members.selected(b)), QStringList{QStringLiteral("00002")});
}

TEST_F(Departments, MemberWindowZoneNameFollowsTheDepartment)
{
    const int north = addZone(QStringLiteral("North"));
    const int a = addDepartment(QStringLiteral("A"), north);
    const int b = addDepartment(QStringLiteral("B"), 0);
    DepartmentMemberStore members(*m_storage);
    EXPECT_EQ(*members.zoneName(a), QStringLiteral("North"));
    // A department stored with zone 0 gives an empty zone name.
    EXPECT_EQ(*members.zoneName(b), QString());
}

TEST_F(Departments, SectionsByNameSavedStampedAndDeletedWithoutTouchingUsers)
{
    SectionStore sections(*m_storage);
    const QDateTime now(QDate(2026, 1, 2), QTime(3, 4, 5));
    // Beta is saved before Alpha, so name order in the list differs from insertion order.
    auto beta = sections.save({0, QStringLiteral("Beta"), {}}, now);
    auto alpha = sections.save({0, QStringLiteral("Alpha"), {}}, now);
    ASSERT_TRUE(beta.ok() && alpha.ok());
    // A user is pointed at Beta to show later that removing the section leaves this key in place.
    exec(QStringLiteral("INSERT INTO USER(USER_ID, SEC_ID) VALUES (1, ?)"), {*beta});

    auto list = sections.list();
    ASSERT_TRUE(list.ok());
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[0].name, QStringLiteral("Alpha"));
    // The second row is Beta. Its date is the time passed to save.
    EXPECT_EQ((*list)[1].date, now);

    ASSERT_TRUE(sections.save({*beta, QStringLiteral("Gamma"), {}}, now).ok());
    // After renaming, Beta becomes Gamma and sorts last.
    EXPECT_EQ(sections.list()->back().name, QStringLiteral("Gamma"));
    ASSERT_TRUE(sections.remove(*beta).ok());
    EXPECT_EQ(sections.list()->size(), 1u);
    // The user row still holds the removed section's key.
    EXPECT_EQ(scalar(QStringLiteral("SELECT SEC_ID FROM USER")), QString::number(*beta));
}

} // namespace
} // namespace tavo::test

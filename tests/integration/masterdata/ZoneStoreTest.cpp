// Zones against the real database: the totals (a user counted twice where department and own zone
// agree), the servers and departments of one zone by its key, and the two assignment windows.
#include "MasterDataFixture.h"

#include "ZoneAssignmentStore.h"
#include "ZoneStore.h"

namespace tavo::test {
namespace {

using Zones = MasterDataFixture;

// The zone's total users; -1 when the zone is not listed.
qint64 totalOf(const std::vector<ZoneTotalRow>& rows, int id)
{
    // Scans all rows and returns the first with the key. Going by key keeps zones that share a
    // name apart.
    for (const auto& row : rows)
        if (row.id == id)
            return row.totalUsers;
    return -1;
}

TEST_F(Zones, TotalsAddDepartmentUsersAndOwnZoneUsers)
{
    const int east = addZone(QStringLiteral("East"));
    const int west = addZone(QStringLiteral("West"));
    const int empty = addZone(QStringLiteral("Empty"));
    addUsers(1, 3, addDepartment(QStringLiteral("A"), east));
    addUsers(4, 4, addDepartment(QStringLiteral("B"), east));
    // User 8 has no department but East as own zone, so East counts 3 + 4 + 1 = 8.
    addUser(8, 0, east);
    // In West's department and with West as own zone: counted twice.
    addUser(9, addDepartment(QStringLiteral("C"), west), west);
    // A department without zone counts nowhere.
    addUser(10, addDepartment(QStringLiteral("D"), 0), 0);

    ZoneStore zones(*m_storage);
    auto totals = zones.totals();
    ASSERT_TRUE(totals.ok()) << totals.error().message;
    // D has no zone and Empty has none of the users, yet Empty is listed, which makes three zones.
    // Rows are in name order, East then Empty.
    ASSERT_EQ(totals->size(), 3u);
    EXPECT_EQ((*totals)[0].name, QStringLiteral("East"));
    EXPECT_EQ((*totals)[1].name, QStringLiteral("Empty"));
    EXPECT_EQ(totalOf(*totals, east), 8);
    EXPECT_EQ(totalOf(*totals, west), 2);
    // West is 2 because user 9 is counted once through department C and once through its own zone.
    EXPECT_EQ(totalOf(*totals, empty), 0);
}

TEST_F(Zones, TwoZonesOfOneNameStayApartWithTheirOwnServersAndDepartments)
{
    const int first = addZone(QStringLiteral("Twin"));
    const int second = addZone(QStringLiteral("Twin"));
    addUsers(1, 2, addDepartment(QStringLiteral("First dep"), first));
    addUsers(3, 5, addDepartment(QStringLiteral("Second dep"), second));
    addServer(QStringLiteral("s1"), QStringLiteral("10.0.0.1"), first);
    addServer(QStringLiteral("s2"), QStringLiteral("10.0.0.2"), second);

    ZoneStore zones(*m_storage);
    auto totals = zones.totals();
    ASSERT_TRUE(totals.ok());
    ASSERT_EQ(totals->size(), 2u);
    EXPECT_EQ(totalOf(*totals, first), 2);
    // Both zones are named Twin, so only grouping by key keeps the counts at 2 and 5 and stops
    // them merging into 7.
    EXPECT_EQ(totalOf(*totals, second), 5);

    auto servers = zones.servers(second);
    ASSERT_TRUE(servers.ok());
    ASSERT_EQ(servers->size(), 1u);
    EXPECT_EQ(servers->front().ip, QStringLiteral("10.0.0.2"));
    EXPECT_EQ(servers->front().name, QStringLiteral("s2"));
    auto departments = zones.departments(first);
    ASSERT_TRUE(departments.ok());
    ASSERT_EQ(departments->size(), 1u);
    EXPECT_EQ(departments->front().name, QStringLiteral("First dep"));
    EXPECT_EQ(departments->front().users, 2);
}

TEST_F(Zones, ADepartmentWithoutUsersShowsInTheAssignmentWindowButNotInTheZoneList)
{
    const int zone = addZone(QStringLiteral("Z"));
    const int staffed = addDepartment(QStringLiteral("Staffed"), zone);
    const int idle = addDepartment(QStringLiteral("Idle"), zone);
    addUsers(1, 2, staffed);

    ZoneStore zones(*m_storage);
    auto listed = zones.departments(zone);
    ASSERT_TRUE(listed.ok());
    // The zone's department list leaves out Idle, which has no users.
    ASSERT_EQ(listed->size(), 1u);
    EXPECT_EQ(listed->front().name, QStringLiteral("Staffed"));

    ZoneDepartmentStore assignment(*m_storage);
    auto selected = assignment.selected(zone);
    ASSERT_TRUE(selected.ok()) << selected.error().message;
    ASSERT_EQ(selected->size(), 2u);
    // The assignment window shows Idle with 0 users, and Idle sorts before Staffed by name.
    EXPECT_EQ((*selected)[0].id, idle);
    EXPECT_EQ((*selected)[0].users, 0);
    EXPECT_EQ((*selected)[1].users, 2);
}

TEST_F(Zones, SaveStampsAndDeleteLeavesTheKeysThatPointedToTheZone)
{
    ZoneStore zones(*m_storage);
    const QDateTime now(QDate(2026, 7, 8), QTime(9, 10, 11));
    auto key = zones.save({0, QStringLiteral("North"), QStringLiteral("first floor"), {}}, now);
    ASSERT_TRUE(key.ok()) << key.error().message;
    auto stored = zones.record(*key);
    ASSERT_TRUE(stored.ok() && stored->has_value());
    EXPECT_EQ((*stored)->remark, QStringLiteral("first floor"));
    EXPECT_EQ((*stored)->date, now);
    // Saving again under the same key with a 101-character remark must fail.
    EXPECT_FALSE(zones.save({*key, QStringLiteral("North"), QString(101, QLatin1Char('r')), {}}).ok())
        << "a remark is at most 100 characters";

    const int dep = addDepartment(QStringLiteral("A"), *key);
    addServer(QStringLiteral("s"), QStringLiteral("10.0.0.1"), *key);
    addUser(1, 0, *key);
    // The department, server and user all point at the zone before it is removed.
    ASSERT_TRUE(zones.remove(*key));
    EXPECT_FALSE(zones.record(*key)->has_value());
    EXPECT_EQ(scalar(QStringLiteral("SELECT ZN_ID FROM DEPARTMENT WHERE DEP_ID=?"), {dep}), QString::number(*key));
    EXPECT_EQ(scalar(QStringLiteral("SELECT ZN_ID FROM SERVER")), QString::number(*key));
    // Removing a zone leaves every key that pointed to it in place.
    EXPECT_EQ(scalar(QStringLiteral("SELECT ZN_ID FROM USER")), QString::number(*key));
}

TEST_F(Zones, ServerAssignmentsStoreMinusOneForOneAndZeroForAll)
{
    const int a = addZone(QStringLiteral("A"));
    const int b = addZone(QStringLiteral("B"));
    const int s1 = addServer(QStringLiteral("s1"), QStringLiteral("10.0.0.1"), a);
    const int s2 = addServer(QStringLiteral("s2"), QStringLiteral("10.0.0.2"), b);
    const int s3 = addServer(QStringLiteral("s3"), QStringLiteral("10.0.0.3"), 0);
    ZoneServerStore servers(*m_storage);

    auto available = servers.available(a);
    ASSERT_TRUE(available.ok()) << available.error().message;
    // s1 is already in A, so only s2 (zone B) and s3 (zone 0) are offered.
    ASSERT_EQ(available->size(), 2u);
    EXPECT_EQ((*available)[0].id, s3) << "no zone name sorts first";
    EXPECT_EQ((*available)[1].zoneName, QStringLiteral("B"));

    // After assigning all, A holds all three servers, and B loses s2.
    ASSERT_TRUE(servers.assignAll(a));
    EXPECT_EQ(servers.selected(a)->size(), 3u);
    EXPECT_TRUE(servers.available(a)->empty());

    ASSERT_TRUE(servers.release(s1));
    // Releasing one server stores -1, not 0.
    EXPECT_EQ(scalar(QStringLiteral("SELECT ZN_ID FROM SERVER WHERE SVR_ID=?"), {s1}), QStringLiteral("-1"));
    EXPECT_EQ(servers.available(a)->size(), 1u);
    // With s1 at -1 and s2, s3 in A, all three are offered to B, while A is offered only s1.
    EXPECT_EQ(servers.available(b)->size(), 3u) << "a server without zone is available to every zone";

    ASSERT_TRUE(servers.assign(b, s1));
    EXPECT_EQ(servers.selected(b)->front().id, s1);
    ASSERT_TRUE(servers.releaseAll(a));
    // s1 has moved to B. Releasing all from A stores 0 for s2 and s3, so the list ordered by key
    // reads "B,0,0".
    EXPECT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(ZN_ID ORDER BY SVR_ID) FROM SERVER")),
              QStringLiteral("%1,0,0").arg(b));
    // The order by key above relies on servers getting rising keys in insertion order.
    EXPECT_EQ(s2, s1 + 1);
}

TEST_F(Zones, DepartmentAssignmentsMoveDepartmentsBetweenZones)
{
    const int a = addZone(QStringLiteral("A"));
    const int b = addZone(QStringLiteral("B"));
    const int d1 = addDepartment(QStringLiteral("d1"), a);
    const int d2 = addDepartment(QStringLiteral("d2"), b);
    addUsers(1, 3, d2);
    ZoneDepartmentStore departments(*m_storage);

    auto available = departments.available(a);
    ASSERT_TRUE(available.ok()) << available.error().message;
    ASSERT_EQ(available->size(), 1u);
    // d1 already belongs to A, so only d2 is offered, with B's name and its three users.
    EXPECT_EQ(available->front().zoneName, QStringLiteral("B"));
    EXPECT_EQ(available->front().users, 3);

    ASSERT_TRUE(departments.assign(a, d2));
    EXPECT_EQ(departments.selected(a)->size(), 2u);
    // Releasing one department stores 0, not -1.
    ASSERT_TRUE(departments.release(d1));
    EXPECT_EQ(scalar(QStringLiteral("SELECT ZN_ID FROM DEPARTMENT WHERE DEP_ID=?"), {d1}), QStringLiteral("0"));
    // Assigning all to B takes d1, which has zone 0, and d2, which is now in A.
    ASSERT_TRUE(departments.assignAll(b));
    EXPECT_EQ(departments.selected(b)->size(), 2u);
    ASSERT_TRUE(departments.releaseAll(b));
    // Releasing all from B leaves both departments with zone 0.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM DEPARTMENT WHERE ZN_ID=0")), QStringLiteral("2"));

    auto choices = zoneChoices(*m_storage);
    ASSERT_TRUE(choices.ok());
    ASSERT_EQ(choices->size(), 2u);
    // Both zones are offered and A comes first.
    EXPECT_EQ(choices->front().id, a);
}

} // namespace
} // namespace tavo::test

// The user window's storage: proposal, search and paging, save with the number move, deletions.
#include "UsersFixture.h"

#include "UserStore.h"

namespace tavo::test {
namespace {

using UserStoreDb = UsersFixture;

// The proposal is the highest number plus one, padded to five digits. With an empty table it is
// 00001; once 99999 exists there is none.
TEST_F(UserStoreDb, ProposalIsOneMoreThanTheHighestNumber)
{
    UserStore store(*m_storage);
    EXPECT_EQ(*store.proposeUserId(), QStringLiteral("00001"));
    addUser(3);
    addUser(41);
    EXPECT_EQ(*store.proposeUserId(), QStringLiteral("00042"));
    addUser(99999);
    EXPECT_EQ(*store.proposeUserId(), QString()) << "past five digits there is no proposal";
}

// Without % or _ the name is compared exactly. With them the operator's wildcards apply, as LIKE
// patterns: "JO_" matches only the three-letter JOE. The quote in O'NEIL still finds its user, and
// the quoted OR text matches nobody.
TEST_F(UserStoreDb, NameSearchIsExactUnlessTheOperatorTypesWildcards)
{
    addUser(1, QStringLiteral("JO"));
    addUser(2, QStringLiteral("JOHN"));
    addUser(3, QStringLiteral("JOE"));
    addUser(4, QStringLiteral("O'NEIL"));
    UserStore store(*m_storage);
    const struct {
        const char* typed;
        QStringList numbers;
    } cases[] = {{"JO", {"00001"}},
                 {"JO%", {"00001", "00002", "00003"}},
                 {"JO_", {"00003"}},
                 {"O'NEIL", {"00004"}},
                 {"x' OR '1'='1", {}}};
    for (const auto& c : cases) {
        UserCriteria criteria;
        criteria.userName = QString::fromLatin1(c.typed);
        auto page = store.search(criteria, 0, kUserPageSize);
        ASSERT_TRUE(page.ok()) << c.typed;
        QStringList numbers;
        // The first column of each row is the padded user number.
        for (const auto& row : page->rows)
            numbers << row.first();
        EXPECT_EQ(numbers, c.numbers) << c.typed;
        // total counts all matches, which here equals the rows on the one page.
        EXPECT_EQ(page->total, c.numbers.size()) << c.typed;
    }
}

// Zone 1 matches users whose department is in zone 1 or whose own ZN_ID is 1: users 1, 2 and 3,
// but not user 4.
TEST_F(UserStoreDb, ZoneCriterionFindsDepartmentAndOwnZone)
{
    addUser(1, {}, 1, 0); // Sales, zone 1
    addUser(2, {}, 0, 1); // no department, own zone 1
    addUser(3, {}, 2, 1); // department in zone 2 but own zone 1
    addUser(4, {}, 2, 0);
    UserStore store(*m_storage);
    UserCriteria criteria;
    criteria.zoneId = 1;
    auto page = store.search(criteria, 0, kUserPageSize);
    ASSERT_TRUE(page.ok());
    ASSERT_EQ(page->total, 3);
    // Column 8 is the zone name. Rows 0 and 1 are users 1 and 2, the order of the search.
    EXPECT_EQ(page->rows[0][8], QStringLiteral("North")) << "zone of the department";
    EXPECT_EQ(page->rows[1][8], QStringLiteral("North")) << "own zone without department";
}

TEST_F(UserStoreDb, PagesOfAThousandWithTheTotalOfTheSearch)
{
    addUsers(1, 2500);
    UserStore store(*m_storage);
    const struct {
        int offset;
        size_t rows;
        const char* first;
    } cases[] = {{0, 1000, "00001"}, {1000, 1000, "01001"}, {2000, 500, "02001"}};
    // With 2500 users and pages of kUserPageSize: offset 0 gives 1000 rows from 00001, offset 1000
    // gives 1000 from 01001, and offset 2000 gives the last 500 from 02001.
    for (const auto& c : cases) {
        auto page = store.search({}, c.offset, kUserPageSize);
        ASSERT_TRUE(page.ok());
        EXPECT_EQ(page->rows.size(), c.rows) << c.offset;
        EXPECT_EQ(page->rows.front().first(), QString::fromLatin1(c.first));
        EXPECT_EQ(page->total, 2500) << "FOUND_ROWS counts past the limit";
    }
    UserCriteria some;
    some.userName = QStringLiteral("u1%");
    auto page = store.search(some, 0, kUserPageSize);
    ASSERT_TRUE(page.ok());
    // "u1%" matches u1, u10 to u19, u100 to u199 and u1000 to u1999: 1 + 10 + 100 + 1000 = 1111.
    EXPECT_EQ(page->total, 1 + 10 + 100 + 1000) << "u1, u10.., u100.., u1000..";
}

TEST_F(UserStoreDb, NumberChangeMovesTemplatesTransactionsAndCache)
{
    // Runs once stopped and once running. Tables and m_cache are reset so the second pass does not
    // see the first's rows.
    for (const bool running : {false, true}) {
        SCOPED_TRACE(running ? "service running" : "service stopped");
        emptyTables({"USER", "TEMPLATE", "GENERAL_LOG"});
        m_cache = {};
        addUser(5, {}, 1); // zone 1 through Sales
        addTemplate(5, 0, QStringLiteral("t0"));
        addTemplate(5, 1, QStringLiteral("t1"));
        // A transaction row for user 5, so the move of GENERAL_LOG rows can be checked.
        exec(QStringLiteral("INSERT INTO GENERAL_LOG(USER_ID, DEV_ID, SVR_ID, LOG_DATE, LOG_TIME) VALUES ('00005', '1', 1, CURDATE(), CURTIME())"));
        UserStore store(*m_storage);
        auto record = store.detail(QStringLiteral("00005"));
        ASSERT_TRUE(record.ok() && record->has_value());
        UserRecord changed = **record;
        // Only the number changes. save gets the old number "00005" to find the rows to move.
        changed.userId = QStringLiteral("00007");
        // check accepts 00007 because no user has that number yet.
        ASSERT_EQ(store.check(changed), UserSaveResult::Saved);
        ASSERT_TRUE(store.save(changed, QStringLiteral("00005"), live(running)));

        // Both templates and the log row now belong to 00007, and no USER row for 5 remains.
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TEMPLATE WHERE USER_ID='00007'")), QStringLiteral("2"));
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM GENERAL_LOG WHERE USER_ID='00007'")), QStringLiteral("1"));
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM USER WHERE USER_ID=5")), QStringLiteral("0"));
        if (running) {
            // While running, the cache drops user 5 and re-adds both texts under 7, in slot order;
            // while stopped it is not touched.
            EXPECT_EQ(m_cache.removed, QList<int>{5});
            EXPECT_EQ(m_cache.added, (QList<QPair<int, QString>>{{7, QStringLiteral("t0")}, {7, QStringLiteral("t1")}}));
        } else {
            EXPECT_TRUE(m_cache.removed.isEmpty());
        }
    }
}

TEST_F(UserStoreDb, NewUserTouchesNoOtherTable)
{
    // This template's user does not exist yet. Saving a new user 9 must neither move this row nor
    // load it into the cache.
    addTemplate(9, 0); // an orphan that must stay as it is
    UserStore store(*m_storage);
    UserRecord fresh;
    fresh.userId = QStringLiteral("00009");
    fresh.userName = QStringLiteral("NEW");
    fresh.empNo = fresh.userId;
    fresh.issued = QDateTime::currentDateTime();
    ASSERT_EQ(store.check(fresh), UserSaveResult::Saved);
    // "0" as the old number marks a new user.
    ASSERT_TRUE(store.save(fresh, QStringLiteral("0"), live(true)));
    EXPECT_EQ(scalar(QStringLiteral("SELECT CONCAT_WS('|', USER_NAME, DEP_ID, SEC_ID, ZN_ID, USER_VALID) FROM USER WHERE USER_ID=9")),
              QStringLiteral("NEW|0|0|0|Y"));
    EXPECT_TRUE(m_cache.removed.isEmpty());
    EXPECT_TRUE(m_cache.added.isEmpty());
}

// check reports the first problem in this order: missing number, missing name, missing valid flag,
// then a number taken by someone else. Unpadded "6" still collides with 00006, and the record's
// own number 00005 is allowed.
TEST_F(UserStoreDb, SaveChecksInOrderAndKeepsTheOwnZone)
{
    addUser(5, QStringLiteral("FIVE"), 0, 2); // enrolled remotely in zone 2
    addUser(6);
    UserStore store(*m_storage);
    UserRecord r = **store.detail(QStringLiteral("00005"));
    const struct {
        QString userId, userName, valid;
        UserSaveResult expected;
    } cases[] = {{{}, QStringLiteral("A"), QStringLiteral("Y"), UserSaveResult::MissingUserId},
                 {QStringLiteral("5"), {}, QStringLiteral("Y"), UserSaveResult::MissingUserName},
                 {QStringLiteral("5"), QStringLiteral("A"), {}, UserSaveResult::MissingValid},
                 {QStringLiteral("00006"), QStringLiteral("A"), QStringLiteral("Y"), UserSaveResult::UserIdExists},
                 {QStringLiteral("6"), QStringLiteral("A"), QStringLiteral("Y"), UserSaveResult::UserIdExists},
                 {QStringLiteral("00005"), QStringLiteral("A"), QStringLiteral("Y"), UserSaveResult::Saved}};
    for (const auto& c : cases) {
        UserRecord edited = r;
        edited.userId = c.userId;
        edited.userName = c.userName;
        edited.valid = c.valid;
        EXPECT_EQ(store.check(edited), c.expected) << c.userId.toStdString() << "/" << c.userName.toStdString();
    }
    r.fullName = QStringLiteral("Five Person");
    // Saving keeps ZN_ID 2 from the remote enrolment, though the user has no department.
    ASSERT_TRUE(store.save(r, r.userId, live(false)));
    EXPECT_EQ(scalar(QStringLiteral("SELECT CONCAT_WS('|', FULL_NAME, DEP_ID, ZN_ID) FROM USER WHERE USER_ID=5")),
              QStringLiteral("Five Person|0|2"));
}

TEST_F(UserStoreDb, DeleteCurrentListedAndAll)
{
    addUsers(1, 2500);
    exec(QStringLiteral("INSERT INTO TEMPLATE(USER_ID, TPL_INDEX, TPL_DATA, DATE) SELECT USER_ID, 0, 'x', NOW() FROM USER"));
    UserStore store(*m_storage);

    // Offset 1000 and count 1000 delete the second page, users 1001 to 2000. Between 1000 and 2001
    // only those two ends remain, and 2500 - 1000 = 1500 templates stay.
    ASSERT_TRUE(store.deleteListed({}, 1000, 1000)); // page 2
    EXPECT_EQ(scalar(QStringLiteral("SELECT CONCAT_WS('|', COUNT(*), MIN(USER_ID), MAX(USER_ID)) FROM USER "
                                    "WHERE USER_ID BETWEEN 1000 AND 2001")),
              QStringLiteral("2|1000|2001"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TEMPLATE")), QStringLiteral("1500"));

    addUser(5000, {}, 1);
    // Preloads the cache so deleting the current user has an entry to drop.
    m_cache.added = {{5000, QStringLiteral("t")}};
    ASSERT_TRUE(store.deleteCurrent(QStringLiteral("05000"), live(true)));
    EXPECT_EQ(m_cache.removed, QList<int>{5000});
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM USER WHERE USER_ID=5000")), QStringLiteral("0"));

    // deleteAll empties both USER and TEMPLATE.
    ASSERT_TRUE(store.deleteAll());
    EXPECT_EQ(scalar(QStringLiteral("SELECT (SELECT COUNT(*) FROM USER) + (SELECT COUNT(*) FROM TEMPLATE)")), QStringLiteral("0"));
}

TEST_F(UserStoreDb, LookupsTypeAheadAndDepartmentZone)
{
    addUser(12, QStringLiteral("MARIA"));
    addUser(13, QStringLiteral("MARK"));
    UserStore store(*m_storage);
    // typeAhead completes a prefix from the named column: MAR gives MARIA, a prefix nobody has
    // gives an empty string, and 0001 gives 00012.
    EXPECT_EQ(*store.typeAhead(QStringLiteral("USER_NAME"), QStringLiteral("MAR")), QStringLiteral("MARIA"));
    EXPECT_EQ(*store.typeAhead(QStringLiteral("USER_NAME"), QStringLiteral("Z")), QString());
    EXPECT_EQ(*store.typeAhead(QStringLiteral("USER_ID"), QStringLiteral("0001")), QStringLiteral("00012"));
    // A column argument that is not a plain column name is refused.
    EXPECT_FALSE(store.typeAhead(QStringLiteral("USER_NAME FROM ZONE --"), QStringLiteral("A")).ok());
    EXPECT_EQ(*store.zoneOfDepartment(2), QStringLiteral("South"));
    // Department 3 has zone 0, shown as "-".
    EXPECT_EQ(*store.zoneOfDepartment(3), QStringLiteral("-"));
    auto departments = store.departmentsWithZone();
    ASSERT_TRUE(departments.ok());
    // Only Sales and Stores have a zone; Idle, with zone 0, is left out.
    ASSERT_EQ(departments->size(), 2) << "only departments that have a zone";
    EXPECT_EQ(departments->front().zoneName, QStringLiteral("North"));
}

} // namespace
} // namespace tavo::test

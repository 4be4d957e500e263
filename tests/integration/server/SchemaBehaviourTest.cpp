// What the statements of the system expect from the database itself: user numbers that match in
// every spelling, table names in either case, FOUND_ROWS() after a limited search, and the client
// clean-up statement.
#include "DbFixture.h"

#include "Helpers.h"
#include "SharedQueries.h"

namespace tavo::test {
namespace {

using SchemaBehaviour = DbFixture;

TEST_F(SchemaBehaviour, UserNumberMatchesAsBareNumberPaddedNumberAndQuotedText)
{
    addUser(12);
    const char* const spellings[] = {
        "SELECT USER_NAME FROM USER WHERE USER_ID=12",
        "SELECT USER_NAME FROM USER WHERE USER_ID=00012",
        "SELECT USER_NAME FROM USER WHERE USER_ID='00012'",
        "SELECT USER_NAME FROM USER WHERE USER_ID='12'",
        "SELECT USER_NAME FROM user WHERE USER_ID='00012'",
        "select user_name from user where user_id=00012",
    };
    for (const char* sql : spellings)
        EXPECT_EQ(scalar(QString::fromLatin1(sql)), QStringLiteral("u12")) << sql;
    // Bound as the padded text, the way the server passes user numbers.
    EXPECT_EQ(scalar(QStringLiteral("SELECT USER_NAME FROM USER WHERE USER_ID=?"), {PadUserId(QStringLiteral("12"))}),
              QStringLiteral("u12"));
    // The driver hands the number back without its zeros; PadUserId restores the user number text.
    EXPECT_EQ(PadUserId(scalar(QStringLiteral("SELECT USER_ID FROM USER"))), QStringLiteral("00012"));
}

TEST_F(SchemaBehaviour, UserNumbersAboveFiveDigitsCannotExist)
{
    const struct {
        const char* number;
        bool stored;
    } cases[] = {{"99999", true}, {"100000", false}, {"4294967295", false}};
    for (const auto& c : cases) {
        const bool stored = m_storage->query({QStringLiteral("INSERT INTO USER(USER_ID) VALUES (?)"),
                                              {QString::fromLatin1(c.number)}}).ok();
        EXPECT_EQ(stored, c.stored) << c.number;
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM USER")), QStringLiteral("1"));
}

TEST_F(SchemaBehaviour, TemplateAndLogRowsJoinTheirUser)
{
    addUser(7);
    addTemplate(7, 0);
    exec(QStringLiteral("INSERT INTO general_log(USER_ID, DEV_ID, SVR_ID, LOG_DATE, LOG_TIME) VALUES ('00007', '', 1, "
                        "CURDATE(), CURTIME())"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM template t, user u WHERE t.USER_ID = u.USER_ID")),
              QStringLiteral("1"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM GENERAL_LOG g JOIN USER u ON g.USER_ID = u.USER_ID")),
              QStringLiteral("1"));
}

TEST_F(SchemaBehaviour, FoundRowsAfterALimitedSearchCountsEveryMatch)
{
    for (int user = 1; user <= 25; ++user)
        addUser(user);
    auto page = m_storage->query({QStringLiteral("SELECT SQL_CALC_FOUND_ROWS USER_ID FROM USER WHERE USER_NAME LIKE ? "
                                                 "ORDER BY USER_ID limit 0,10"),
                                  {QStringLiteral("u%")}});
    ASSERT_TRUE(page.ok()) << page.error().message;
    int shown = 0;
    while (page->next())
        ++shown;
    EXPECT_EQ(shown, 10);
    EXPECT_EQ(scalar(QStringLiteral("SELECT FOUND_ROWS()")), QStringLiteral("25"));
}

TEST_F(SchemaBehaviour, ClientCleanUpRemovesRowsSilentForMoreThanTenSeconds)
{
    exec(QStringLiteral("INSERT INTO CLIENT(C_IP, DEV_ID, C_DATE, D_DATE) VALUES "
                        "('127.0.0.2', 0, NOW() - INTERVAL 60 SECOND, NOW() - INTERVAL 11 SECOND), "
                        "('127.0.0.3', 0, NOW() - INTERVAL 60 SECOND, NOW() - INTERVAL 9 SECOND)"));
    const QString cleanup = QString::fromLatin1(kClientCleanup.data(), static_cast<qsizetype>(kClientCleanup.size()));
    ASSERT_TRUE(m_storage->ExecDB({cleanup, {}}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(C_IP) FROM CLIENT")), QStringLiteral("127.0.0.3"));
}

TEST_F(SchemaBehaviour, SharedQueriesRunOnTheSchema)
{
    for (const NamedStatement& shared : kSharedQueries) {
        const QString sql = QString::fromLatin1(shared.sql.data(), static_cast<qsizetype>(shared.sql.size()));
        EXPECT_TRUE(m_storage->query({sql, {}}).ok()) << shared.name;
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM SYSSETTING WHERE SYS_ID BETWEEN 1 AND 9")),
              QStringLiteral("9"));
}

} // namespace
} // namespace tavo::test

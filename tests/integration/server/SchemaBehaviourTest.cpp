// What the statements of the system expect from the database itself: user numbers that match in
// every spelling, table names in either case, FOUND_ROWS() after a limited search, and the client
// clean-up statement.
#include "DbFixture.h"

#include <QSqlError>
#include <QSqlQuery>

#include "Helpers.h"
#include "SharedQueries.h"

namespace tavo::test {
namespace {

using SchemaBehaviour = DbFixture;

// Each of the six spellings must find the same row: the bare number 12, the padded 00012, both as
// quoted text, and table and column names in upper or lower case. The SQL is streamed after each
// expectation, so a failure names the spelling that broke.
TEST_F(SchemaBehaviour, UserNumberMatchesAsBareNumberPaddedNumberAndQuotedText)
{
    // The expected answer "u12" in every check below is the name this fixture call gives to user
    // 12.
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

// 99999 must be stored, while 100000 and 4294967295 (the largest 32-bit unsigned value) must be
// refused. Each number is bound as text through m_storage->query, and only ok() is checked.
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
    // A count of 1 shows that only 99999 was stored: neither refused number left a row behind.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM USER")), QStringLiteral("1"));
}

// Joins across tables named in different case must still pair a template row and a log row with
// their user.
TEST_F(SchemaBehaviour, TemplateAndLogRowsJoinTheirUser)
{
    addUser(7);
    addTemplate(7, 0);
    // The log row's user number is written as the padded text '00007'. The join below counts 1
    // only if that text equals the number stored for user 7.
    exec(QStringLiteral("INSERT INTO general_log(USER_ID, DEV_ID, SVR_ID, LOG_DATE, LOG_TIME) VALUES ('00007', '', 1, "
                        "CURDATE(), CURTIME())"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM template t, user u WHERE t.USER_ID = u.USER_ID")),
              QStringLiteral("1"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM GENERAL_LOG g JOIN USER u ON g.USER_ID = u.USER_ID")),
              QStringLiteral("1"));
}

// 25 users whose names all start with "u" match the search, but LIMIT 0,10 returns only ten.
// FOUND_ROWS() must still report 25, which it does only when it runs in the same session right
// after the search.
TEST_F(SchemaBehaviour, FoundRowsAfterALimitedSearchCountsEveryMatch)
{
    for (int user = 1; user <= 25; ++user)
        addUser(user);
    auto page = m_storage->query({QStringLiteral("SELECT SQL_CALC_FOUND_ROWS USER_ID FROM USER WHERE USER_NAME LIKE ? "
                                                 "ORDER BY USER_ID limit 0,10"),
                                  {QStringLiteral("u%")}});
    ASSERT_TRUE(page.ok()) << page.error().message;
    int shown = 0;
    // This counts the rows actually delivered in the page, which must be exactly the limit of 10.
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
    // The size is passed explicitly, so the statement text does not need to end with a terminator.
    const QString cleanup = QString::fromLatin1(kClientCleanup.data(), static_cast<qsizetype>(kClientCleanup.size()));
    ASSERT_TRUE(m_storage->ExecDB({cleanup, {}}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(C_IP) FROM CLIENT")), QStringLiteral("127.0.0.3"));
}

// Every shared statement must run on the schema as it stands; on failure, its name is streamed.
// Afterwards, nine rows with SYS_ID between 1 and 9 must exist.
TEST_F(SchemaBehaviour, SharedQueriesRunOnTheSchema)
{
    for (const NamedStatement& shared : kSharedQueries) {
        const QString sql = QString::fromLatin1(shared.sql.data(), static_cast<qsizetype>(shared.sql.size()));
        EXPECT_TRUE(m_storage->query({sql, {}}).ok()) << shared.name;
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM SYSSETTING WHERE SYS_ID BETWEEN 1 AND 9")),
              QStringLiteral("9"));
}

// Running the schema file must restore the unique key on DEV_ID without deleting any row. For
// duplicates, rows with model "T9" or an empty model keep the number ahead of "ZENT Scanner" rows;
// otherwise the lower ID keeps it. Every other holder gets 13, 14, 15, 16 in ID order (above the
// highest, 12), and one SYSLOG line is written per renumbered row.
TEST_F(SchemaBehaviour, TheTerminalNumberKeyReachesADatabaseHoldingDuplicatesWithoutLosingARow)
{
    // DEVICE as a database made before the unique terminal number left it.
    exec(QStringLiteral("ALTER TABLE DEVICE DROP KEY UQ_DEVICE_DEV_ID"));
    // This plain index has the name the upgrade must remove; the last expectation checks that it
    // is gone.
    exec(QStringLiteral("ALTER TABLE DEVICE ADD KEY IX_DEVICE_DEV_ID (DEV_ID)"));
    struct Row {
        int id;
        int devId;
        const char* model;
        int expected; // its terminal number after the upgrade
    };
    // Number 7: a terminal between two stations keeps it; number 9: the first of two terminals keeps it;
    // number 8: two stations, the first keeps it. The others follow the highest number, 12, by row.
    const Row rows[] = {{1, 7, "ZENT Scanner", 13}, {2, 7, "T9", 7},  {3, 7, "ZENT Scanner", 14},
                        {4, 9, "", 9},              {5, 9, "T9", 15}, {6, 12, "ZENT Scanner", 12},
                        {7, 8, "ZENT Scanner", 8},  {8, 8, "ZENT Scanner", 16}};
    for (const Row& row : rows)
        exec(QStringLiteral("INSERT INTO DEVICE(ID, DEV_ID, DEV_IP, DEV_MODEL) VALUES (?, ?, ?, ?)"),
             {row.id, row.devId, QStringLiteral("127.0.0.%1").arg(row.id + 1), QString::fromLatin1(row.model)});

    QString why;
    // An empty list means the schema file could not be read, and why holds the reason.
    const QStringList statements = schemaStatements(&why);
    ASSERT_FALSE(statements.isEmpty()) << why.toStdString();
    auto db = m_database->connection();
    ASSERT_TRUE(db.ok());
    // Twice: loading the file again on an upgraded database changes nothing.
    for (int round = 0; round < 2; ++round) {
        // The statements run on the raw connection, so any error text comes straight from the
        // driver.
        QSqlQuery query(*db);
        for (const QString& sql : statements)
            ASSERT_TRUE(query.exec(sql)) << "round " << round << ": " << sql.toStdString() << ": " << query.lastError().text().toStdString();
    }

    // The row count is unchanged: duplicates were renumbered, never deleted.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM DEVICE")), QString::number(std::size(rows)));
    for (const Row& row : rows)
        EXPECT_EQ(scalar(QStringLiteral("SELECT DEV_ID FROM DEVICE WHERE ID=?"), {row.id}), QString::number(row.expected))
            << "row " << row.id;
    // Rows 1, 3, 5 and 8 were renumbered, so there are four messages.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM SYSLOG WHERE SL_MSG LIKE 'Schema Upgrade: DEVICE row%'")),
              QStringLiteral("4"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT SL_MSG FROM SYSLOG WHERE SL_MSG LIKE '%ID:5 %'")),
              QStringLiteral("Schema Upgrade: DEVICE row ID:5 IP:127.0.0.6 shared DEV_ID 9, renumbered to 15"));
    // Row 2 still holds DEV_ID 7, so this insert fails only if the unique key is back.
    QSqlQuery duplicate(*db);
    EXPECT_FALSE(duplicate.exec(QStringLiteral("INSERT INTO DEVICE(DEV_ID, DEV_IP) VALUES (7, '127.0.0.99')")))
        << "the unique key must be in place";
    // Zero matching statistics rows means the plain index on DEV_ID was dropped.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM INFORMATION_SCHEMA.STATISTICS WHERE TABLE_SCHEMA=DATABASE() "
                                    "AND UPPER(TABLE_NAME)='DEVICE' AND INDEX_NAME='IX_DEVICE_DEV_ID'")),
              QStringLiteral("0"));
}

} // namespace
} // namespace tavo::test

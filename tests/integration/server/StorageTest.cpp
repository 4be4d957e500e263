// The storage operations against the real database: transactions and their failure reports,
// deletes with bound values, prefix search, refresh, one connection per thread, and a lost
// connection being re-opened.
#include "DbFixture.h"

#include <QSqlError>

#include <thread>

namespace tavo::test {
namespace {

using StorageOps = DbFixture;

// Each failure reaches m_reporter as one string. It starts with the operation's own prefix,
// followed by the database's error text, which here names the missing table. The reporter
// accumulates across the test, so the counts grow from 1 to 2.
TEST_F(StorageOps, ExecDBCommitsAndReportsFailuresWithTheirText)
{
    EXPECT_TRUE(m_storage->ExecDB({QStringLiteral("INSERT INTO ZONE(ZN_NAME) VALUES (?)"), {QStringLiteral("North")}}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT ZN_NAME FROM ZONE")), QStringLiteral("North"));
    // A successful statement must report nothing.
    EXPECT_TRUE(m_reporter.failures().isEmpty());

    EXPECT_FALSE(m_storage->ExecDB({QStringLiteral("INSERT INTO NO_SUCH_TABLE VALUES (1)"), {}}));
    ASSERT_EQ(m_reporter.failures().size(), 1);
    EXPECT_TRUE(m_reporter.failures()[0].startsWith(QStringLiteral("ExecDB Failed\n\rError : "))) << m_reporter.failures()[0].toStdString();
    EXPECT_TRUE(m_reporter.failures()[0].contains(QStringLiteral("NO_SUCH_TABLE"), Qt::CaseInsensitive));

    // PostDB reports with its own prefix, "PostDB Failed", rather than ExecDB's.
    EXPECT_FALSE(m_storage->PostDB({QStringLiteral("UPDATE ZONE SET NO_SUCH_COLUMN=1"), {}}));
    ASSERT_EQ(m_reporter.failures().size(), 2);
    EXPECT_TRUE(m_reporter.failures()[1].startsWith(QStringLiteral("PostDB Failed\n\rError : ")));
}

// The insert of (6), (5) fails on the duplicate 5. The count staying at 1 shows that 6 was not
// kept either.
TEST_F(StorageOps, FailedStatementLeavesNothingBehind)
{
    addUser(5);
    // The second row collides with the first user number: the whole statement is rolled back.
    EXPECT_FALSE(m_storage->ExecDB({QStringLiteral("INSERT INTO USER(USER_ID) VALUES (6), (5)"), {}}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM USER")), QStringLiteral("1"));
    // And the connection is usable afterwards, outside any transaction.
    EXPECT_TRUE(m_storage->ExecDB({QStringLiteral("INSERT INTO USER(USER_ID) VALUES (6)"), {}}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM USER")), QStringLiteral("2"));
}

// The value is bound, not pasted into the SQL. "0 OR 1=1" is compared as a user number, matches
// nothing, and still returns true. The padded "00002" deletes user 2, even with the table named in
// lower case. A table name carrying extra SQL is refused and reported, by both DeleteWhere and
// DeleteAll.
TEST_F(StorageOps, DeleteWhereBindsTheValueAndRefusesOddNames)
{
    for (int user : {1, 2, 3})
        addUser(user);
    EXPECT_TRUE(m_storage->DeleteWhere(QStringLiteral("USER"), QStringLiteral("USER_ID"), QStringLiteral("0 OR 1=1")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM USER")), QStringLiteral("3"));
    EXPECT_TRUE(m_storage->DeleteWhere(QStringLiteral("user"), QStringLiteral("USER_ID"), QStringLiteral("00002")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM USER")), QStringLiteral("2"));

    EXPECT_FALSE(m_storage->DeleteWhere(QStringLiteral("USER; DROP TABLE USER"), QStringLiteral("USER_ID"), 1));
    EXPECT_FALSE(m_storage->DeleteAll(QStringLiteral("USER WHERE 1=0 OR 1")));
    // The two refusals above are the only failures recorded in this test.
    EXPECT_EQ(m_reporter.failures().size(), 2);
    EXPECT_TRUE(m_storage->DeleteAll(QStringLiteral("USER")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM USER")), QStringLiteral("0"));
}

// The prefix is trimmed before matching: "  Sal " finds "Sales" and "Sales East" but not
// "Service", returned in ZN_NAME order. A quote in the prefix is matched as a plain character.
TEST_F(StorageOps, GetQryPrefixSearch)
{
    for (const char* name : {"Sales", "Sales East", "Service", "O'Brien"})
        exec(QStringLiteral("INSERT INTO ZONE(ZN_NAME) VALUES (?)"), {QString::fromUtf8(name)});

    auto found = m_storage->GetQry(QStringLiteral("ZONE"), QStringLiteral("ZN_NAME"), QStringLiteral("ZN_NAME"),
                                   QStringLiteral("  Sal "));
    ASSERT_TRUE(found.ok()) << found.error().message;
    QStringList names;
    while (found->next())
        names << found->value(0).toString();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Sales"), QStringLiteral("Sales East")}));

    auto quoted = m_storage->GetQry(QStringLiteral("ZONE"), QStringLiteral("ZN_NAME"), QStringLiteral("ZN_NAME"),
                                    QStringLiteral("O'"));
    ASSERT_TRUE(quoted.ok());
    ASSERT_TRUE(quoted->next());
    EXPECT_EQ(quoted->value(0).toString(), QStringLiteral("O'Brien"));

    // A blank prefix and a prefix with no match both give an ok result holding an inactive query,
    // not an error.
    for (const char* inactive : {"   ", "Zzz"}) {
        auto none = m_storage->GetQry(QStringLiteral("ZONE"), QStringLiteral("ZN_NAME"), QStringLiteral("ZN_NAME"),
                                      QString::fromLatin1(inactive));
        ASSERT_TRUE(none.ok());
        EXPECT_FALSE(none->isActive()) << "'" << inactive << "'";
    }

    // An unknown column is an error, reported with the GetQry prefix and the driver's message.
    auto bad = m_storage->GetQry(QStringLiteral("ZONE"), QStringLiteral("NO_SUCH"), QStringLiteral("ZN_NAME"),
                                 QStringLiteral("S"));
    EXPECT_FALSE(bad.ok());
    ASSERT_EQ(m_reporter.failures().size(), 1);
    EXPECT_TRUE(m_reporter.failures()[0].startsWith(QStringLiteral("GetQry Failed.\n\r")));
    EXPECT_TRUE(m_reporter.failures()[0].contains(QStringLiteral(" error raised, with message : ")));
}

// The bookmark is a zero-based row: 1 over A, B, C lands on B. After the delete only A is left, so
// bookmark 2 points past the end and the result falls back to A.
TEST_F(StorageOps, RefreshDBReturnsToTheBookmarkedRow)
{
    for (const char* name : {"A", "B", "C"})
        exec(QStringLiteral("INSERT INTO ZONE(ZN_NAME) VALUES (?)"), {QString::fromLatin1(name)});
    const Statement zones{QStringLiteral("SELECT ZN_NAME FROM ZONE ORDER BY ZN_NAME"), {}};
    auto refreshed = m_storage->RefreshDB(zones, 1);
    ASSERT_TRUE(refreshed.ok());
    EXPECT_EQ(refreshed->value(0).toString(), QStringLiteral("B"));

    // Only "A" remains after this delete, so bookmark 2 below points past the last row.
    exec(QStringLiteral("DELETE FROM ZONE WHERE ZN_NAME <> 'A'"));
    auto shorter = m_storage->RefreshDB(zones, 2);
    ASSERT_TRUE(shorter.ok());
    EXPECT_EQ(shorter->value(0).toString(), QStringLiteral("A"));

    // Called without a bookmark, a failing statement still reports with the RefreshDB prefix.
    EXPECT_FALSE(m_storage->RefreshDB({QStringLiteral("SELECT * FROM NO_SUCH_TABLE"), {}}).ok());
    ASSERT_EQ(m_reporter.failures().size(), 1);
    EXPECT_TRUE(m_reporter.failures()[0].startsWith(QStringLiteral("RefreshDB Failed\n\rError : ")));
}

// The worker thread must get a connection ID different from this thread's. This thread's ID must
// be unchanged afterwards, so the worker did not replace this thread's connection.
TEST_F(StorageOps, EachThreadHasItsOwnConnection)
{
    const QString mine = scalar(QStringLiteral("SELECT CONNECTION_ID()"));
    QString other;
    // other is written only when the query succeeded. If it stays empty, the worker got no answer
    // at all.
    std::thread worker([&] {
        auto id = m_storage->query({QStringLiteral("SELECT CONNECTION_ID()"), {}});
        if (id.ok() && id->next())
            other = id->value(0).toString();
    });
    worker.join();
    EXPECT_FALSE(other.isEmpty());
    EXPECT_NE(mine, other);
    EXPECT_EQ(scalar(QStringLiteral("SELECT CONNECTION_ID()")), mine);
}

// Each round kills the connection this thread uses, then runs one operation. First a write through
// ExecDB, which must succeed without a reported failure; then a read that must see that single
// row. Both must arrive on a new connection ID.
TEST_F(StorageOps, KilledConnectionIsReopenedBeforeTheNextStatement)
{
    QSqlDatabase admin = adminConnection();
    if (!admin.isValid())
        GTEST_SKIP() << "TAVO_TEST_DB_ADMIN_SOCKET not set: cannot kill a connection";
    ASSERT_TRUE(admin.isOpen()) << admin.lastError().text().toStdString();

    const Statement insert{QStringLiteral("INSERT INTO ZONE(ZN_NAME) VALUES (?)"), {QStringLiteral("after kill")}};
    for (const char* next : {"write", "read"}) {
        const QString before = scalar(QStringLiteral("SELECT CONNECTION_ID()"));
        QSqlQuery kill(admin);
        // before is read through scalar on this thread, so the kill targets the connection the
        // storage will use next.
        ASSERT_TRUE(kill.exec(QStringLiteral("KILL CONNECTION ") + before)) << kill.lastError().text().toStdString();

        if (QString::fromLatin1(next) == QStringLiteral("write")) {
            EXPECT_TRUE(m_storage->ExecDB(insert));
            EXPECT_TRUE(m_reporter.failures().isEmpty()) << m_reporter.failures().join(QLatin1Char('|')).toStdString();
        } else {
            EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ZONE")), QStringLiteral("1"));
        }
        EXPECT_NE(scalar(QStringLiteral("SELECT CONNECTION_ID()")), before) << next;
    }
}

// The body's return value decides the outcome. Returning !run(insert) means a successful insert
// yields false, so the transaction rolls back. In the second case, the duplicate user 5 fails as a
// data error, and the zone inserted before it is rolled back too.
TEST_F(StorageOps, TransactionTellsItsOutcomes)
{
    const Statement insert{QStringLiteral("INSERT INTO ZONE(ZN_NAME) VALUES (?)"), {QStringLiteral("kept")}};
    // A body that declines to commit leaves nothing behind.
    auto declined = m_storage->transaction([&](StatementRunner& runner) { return !runner.run(insert); });
    EXPECT_EQ(declined.kind, TransactionOutcome::RolledBack);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ZONE")), QStringLiteral("0"));
    // The database's answer to a value it cannot take comes back with its text.
    addUser(5);
    auto refused = m_storage->transaction([&](StatementRunner& runner) {
        return runner.run(insert) && runner.run({QStringLiteral("INSERT INTO USER(USER_ID) VALUES (?)"), {5}});
    });
    EXPECT_EQ(refused.kind, TransactionOutcome::Failed);
    EXPECT_TRUE(isDataError(refused.error)) << refused.message.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ZONE")), QStringLiteral("0"));
}

// Each body kills its own connection after its first statement, so the insert fails on the first
// run. BeforeFirstStatement does not repeat it: one run, Unreachable, no row. BeforeCommit repeats
// it: two runs, Committed. The table is not emptied between iterations, so the count goes 0, then
// 1.
TEST_F(StorageOps, TransactionLostOnTheWayIsRepeatedOnlyWhereAllowed)
{
    QSqlDatabase admin = adminConnection();
    if (!admin.isValid())
        GTEST_SKIP() << "TAVO_TEST_DB_ADMIN_SOCKET not set: cannot kill a connection";
    ASSERT_TRUE(admin.isOpen()) << admin.lastError().text().toStdString();

    const Statement insert{QStringLiteral("INSERT INTO ZONE(ZN_NAME) VALUES (?)"), {QStringLiteral("once")}};
    for (const Reconnect reconnect : {Reconnect::BeforeFirstStatement, Reconnect::BeforeCommit}) {
        int runs = 0;
        // The first run loses its connection after its first statement was sent.
        auto outcome = m_storage->transaction(
            [&](StatementRunner& runner) {
                // runner.query() holds the result of the statement run last, which here is the
                // connection ID.
                if (!runner.run({QStringLiteral("SELECT CONNECTION_ID()"), {}}) || !runner.query().next())
                    return false;
                // The post-increment makes only the first run kill, so the repeated run can reach
                // its insert.
                if (runs++ == 0) {
                    QSqlQuery kill(admin);
                    EXPECT_TRUE(kill.exec(QStringLiteral("KILL CONNECTION ") + runner.query().value(0).toString()));
                }
                return runner.run(insert);
            },
            reconnect);
        const bool repeated = reconnect == Reconnect::BeforeCommit;
        EXPECT_EQ(outcome.kind, repeated ? TransactionOutcome::Committed : TransactionOutcome::Unreachable)
            << outcome.message.toStdString();
        EXPECT_EQ(runs, repeated ? 2 : 1);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ZONE")), repeated ? QStringLiteral("1") : QStringLiteral("0"));
    }
}

} // namespace
} // namespace tavo::test

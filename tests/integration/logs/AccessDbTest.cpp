// The access time-zone check, the transaction record and the zone statistics against the database.
#include "LogsFixture.h"

#include "Helpers.h"
#include "RecentTransactions.h"
#include "TimeZoneCheck.h"
#include "TransactionLog.h"
#include "ZoneStatistics.h"

namespace tavo::test {
namespace {

using AccessDb = LogsFixture;

// 2026-02-01 is a Sunday, 2026-02-02 a Monday.
QDateTime at(int day, const QTime& time)
{
    return QDateTime(QDate(2026, 2, day), time);
}

TEST_F(AccessDb, TimeZoneEdgeCases)
{
    // Zone 10 allows Sunday 08:00-17:00 only; zone 11 Monday 08:00-17:00 only.
    exec(QStringLiteral("INSERT INTO TZ(TZ_ID, TZ_NAME, TZ_SUN_IN, TZ_SUN_OUT) VALUES (10, 'Sun', '08:00:00', '17:00:00')"));
    exec(QStringLiteral("INSERT INTO TZ(TZ_ID, TZ_NAME, TZ_MON_IN, TZ_MON_OUT) VALUES (11, 'Mon', '08:00:00', '17:00:00')"));
    // Group 10 has zone 10 in its second slot; group 11 zone 11 in its fifth; group 12 five empty
    // slots; group 13 names zones that do not exist.
    exec(QStringLiteral("INSERT INTO TZG(TZG_ID, TZG_NAME, TZ_ID_2) VALUES (10, 'g10', 10)"));
    exec(QStringLiteral("INSERT INTO TZG(TZG_ID, TZG_NAME, TZ_ID_5) VALUES (11, 'g11', 11)"));
    exec(QStringLiteral("INSERT INTO TZG(TZG_ID, TZG_NAME) VALUES (12, 'empty')"));
    exec(QStringLiteral("INSERT INTO TZG(TZG_ID, TZG_NAME, TZ_ID_1, TZ_ID_3) VALUES (13, 'ghost', 98, 99)"));
    addUser(1, 0, 1, 10);
    addUser(2, 0, 1, 11);
    addUser(3, 0, 1, 12);
    addUser(4, 0, 1, 13);
    addUser(5, 0, 1, 0);  // no group
    addUser(6, 0, 1, 77); // a group that does not exist

    const struct {
        const char* user;
        QDateTime moment;
        bool allowed;
    } cases[] = {
        {"00001", at(1, QTime(8, 0, 0)), true},     {"00001", at(1, QTime(17, 0, 0)), true},
        {"00001", at(1, QTime(7, 59, 59)), false},  {"00001", at(1, QTime(17, 0, 1)), false},
        {"00001", at(2, QTime(12, 0)), false},      // Monday: the SUN columns are not used
        {"00002", at(1, QTime(12, 0)), false},      // Sunday: the MON columns are not used
        {"00002", at(2, QTime(12, 0)), true},       {"00003", at(1, QTime(12, 0)), false},
        {"00003", at(2, QTime(12, 0)), false},      {"00004", at(2, QTime(12, 0)), false},
        {"00005", at(2, QTime(12, 0)), false},      {"00006", at(2, QTime(12, 0)), false},
        {"00099", at(2, QTime(12, 0)), false},      {"00002' OR '1'='1", at(2, QTime(12, 0)), false},
    };
    for (const auto& c : cases) {
        const auto allowed = TimeZoneAllows(*m_storage, QString::fromLatin1(c.user), c.moment);
        ASSERT_TRUE(allowed.ok()) << allowed.error().message;
        EXPECT_EQ(*allowed, c.allowed) << c.user << " at " << c.moment.toString().toStdString();
    }
}

TEST_F(AccessDb, TransactionsAreLoggedWithTheTerminalOfThePeerOrEmpty)
{
    addZone(1);
    addServer(1, 1);
    addUser(1, 0, 1);
    exec(QStringLiteral("INSERT INTO DEVICE(DEV_ID, DEV_IP, SVR_ID) VALUES (7, '127.0.0.2', 1)"));
    TransactionSpool spool(m_logRoot.filePath(QStringLiteral("spool")));
    ASSERT_TRUE(spool.open().ok());
    TransactionLog log(*m_storage, *m_log, spool);
    log.setZone(QStringLiteral("1"));

    const QDateTime now = QDateTime::currentDateTime();
    EXPECT_EQ(log.InsertAttLog(QStringLiteral("1"), QStringLiteral("127.0.0.2"), QStringLiteral("1"), now),
              TransactionLog::Outcome::Written);
    EXPECT_EQ(log.InsertAttLog(QStringLiteral("00001"), QStringLiteral("127.0.0.9"), QStringLiteral("1"), now),
              TransactionLog::Outcome::Written);

    auto rows = m_storage->query({QStringLiteral("SELECT USER_ID, DEV_ID, SVR_ID, LOG_DATE, LOG_TIME FROM GENERAL_LOG "
                                                 "ORDER BY GLOG_ID"), {}});
    ASSERT_TRUE(rows.ok());
    QStringList seen;
    while (rows->next())
        seen << PadUserId(rows->value(0).toString()) + QLatin1Char('|') + rows->value(1).toString() + QLatin1Char('|')
                    + rows->value(2).toString() + QLatin1Char('|') + rows->value(3).toDate().toString(Qt::ISODate)
                    + QLatin1Char('|') + rows->value(4).toTime().toString(QStringLiteral("hh:mm:ss"));
    const QString when = now.date().toString(Qt::ISODate) + QLatin1Char('|') + now.time().toString(QStringLiteral("hh:mm:ss"));
    EXPECT_EQ(seen, (QStringList{QStringLiteral("00001|7|1|") + when, QStringLiteral("00001||1|") + when}));

    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM SYSLOG")), QStringLiteral("0"))
        << scalar(QStringLiteral("SELECT SL_MSG FROM SYSLOG")).toStdString();
    // The grid shows the zone's transactions of today, newest first.
    const auto recent = m_observer.recent();
    ASSERT_EQ(recent.size(), 2);
    EXPECT_GT(recent[0].glogId, recent[1].glogId);
    EXPECT_EQ(recent[0].devIp, QString());
    EXPECT_EQ(recent[1].devIp, QStringLiteral("127.0.0.2"));
    EXPECT_EQ(recent[1].zoneName, QStringLiteral("zone1"));
    EXPECT_EQ(recent[1].svrName, QStringLiteral("svr1"));
    EXPECT_FALSE(spool.hasPending());
}

// The grid after every transaction reads the day's newest rows of the zone along the day index and
// stops at the 30th, however many transactions the day already holds: a day of 3,000 rows (two zones
// taking turns, transactions of a deleted user among them, yesterday's after them) costs what 30 do.
TEST_F(AccessDb, RecentTransactionsReadOnlyTheNewestOfTheDay)
{
    addZone(1);
    addZone(2);
    addServer(1, 1);
    addServer(2, 2, QStringLiteral("127.0.0.3"));
    addUser(1, 0, 1);
    addUser(2, 0, 2);
    const QDate today(2026, 3, 14);
    // Row n: server 1 (user 1) when n is even, else server 2 (user 2); every fifth of zone 1's rows names
    // user 9, who is gone; rows 3001-3010 are of yesterday.
    exec(QStringLiteral("INSERT INTO GENERAL_LOG(GLOG_ID, USER_ID, SVR_ID, LOG_DATE, LOG_TIME) "
                        "SELECT seq, IF(seq % 2 = 1, 2, IF(seq % 10 = 0, 9, 1)), 1 + seq % 2, "
                        "IF(seq > 3000, DATE(?) - INTERVAL 1 DAY, DATE(?)), '08:00:00' FROM seq_1_to_3010"),
         {today.toString(Qt::ISODate), today.toString(Qt::ISODate)});
    // Rows this connection has read along indexes so far (the checks run on the grid's connection).
    const auto indexReads = [this] {
        return scalar(QStringLiteral("SELECT SUM(VARIABLE_VALUE) FROM information_schema.SESSION_STATUS "
                                     "WHERE VARIABLE_NAME IN ('HANDLER_READ_NEXT', 'HANDLER_READ_PREV')"))
            .toLongLong();
    };
    const qint64 before = indexReads();
    const auto rows = recentTransactions(*m_storage, QStringLiteral("1"), today);
    const qint64 read = indexReads() - before;
    ASSERT_TRUE(rows.ok()) << rows.error().message;
    ASSERT_EQ(rows->size(), 30);
    // Newest first: 2998, 2996, 2994, 2992, 2988, ... (3000 and 2990 are user 9's).
    EXPECT_EQ(rows->first().glogId, 2998);
    EXPECT_EQ(rows->at(4).glogId, 2988);
    for (const TransactionRow& row : *rows) {
        EXPECT_EQ(PadUserId(row.userId), QStringLiteral("00001")) << row.glogId;
        EXPECT_EQ(row.date, QStringLiteral("2026-03-14")) << row.glogId;
        EXPECT_EQ(row.zoneName, QStringLiteral("zone1")) << row.glogId;
    }
    EXPECT_LT(read, 200) << "rows read along the indexes for 30 rows shown";
}

TEST_F(AccessDb, ARefusedTransactionIsLoggedAndNotKept)
{
    addUser(1, 0, 1);
    TransactionSpool spool(m_logRoot.filePath(QStringLiteral("spool")));
    ASSERT_TRUE(spool.open().ok());
    TransactionLog log(*m_storage, *m_log, spool);
    // A server number that is no number: the database refuses the row.
    EXPECT_EQ(log.InsertAttLog(QStringLiteral("1"), QStringLiteral("127.0.0.2"), QStringLiteral("x1")),
              TransactionLog::Outcome::Refused);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM GENERAL_LOG")), QStringLiteral("0"));
    const QString entry = scalar(QStringLiteral("SELECT SL_MSG FROM SYSLOG"));
    EXPECT_TRUE(entry.startsWith(QStringLiteral("InsertAttLog Failed.UserID :00001 DevIP:127.0.0.2 Error:StatementError-")))
        << entry.toStdString();
    EXPECT_FALSE(spool.hasPending());
    ASSERT_EQ(m_reporter.failures().size(), 1);
    EXPECT_TRUE(m_reporter.failures()[0].startsWith(QStringLiteral("ExecDB Failed\n\rError : ")));

    // Six digits are no user number.
    EXPECT_EQ(log.InsertAttLog(QStringLiteral("123456"), QStringLiteral("127.0.0.2"), QStringLiteral("1")),
              TransactionLog::Outcome::Refused);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM SYSLOG WHERE SL_MSG LIKE 'InsertAttLog Failed.UserID :123456 %'")),
              QStringLiteral("1"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM GENERAL_LOG")), QStringLiteral("0"));
}

TEST_F(AccessDb, ZoneCountersOnASmallFixture)
{
    addZone(1);
    addZone(2);
    addDepartment(10, 1);
    addDepartment(20, 2);
    addUser(1, 10, 0);
    addUser(2, 10, 0);
    addUser(3, 0, 1);  // no department, zone 1 itself
    addUser(4, 20, 0);
    addUser(5, 20, 1); // department in zone 2, own zone 1
    const int templates[][2] = {{1, 0}, {1, 1}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {5, 1}, {5, 2}};
    for (const auto& t : templates)
        exec(QStringLiteral("INSERT INTO TEMPLATE(USER_ID, TPL_INDEX, TPL_DATA) VALUES (?, ?, 'x')"), {t[0], t[1]});
    for (int user : {1, 1, 3, 4})
        exec(QStringLiteral("INSERT INTO GENERAL_LOG(USER_ID, SVR_ID) VALUES (?, 1)"), {user});
    addServer(1, 1);
    addServer(2, 1, QStringLiteral("127.0.0.3"));
    addServer(3, 2, QStringLiteral("127.0.0.4"));
    const int devices[][2] = {{1, 1}, {2, 1}, {3, 2}, {4, 3}}; // DEV_ID, SVR_ID
    for (const auto& d : devices)
        exec(QStringLiteral("INSERT INTO DEVICE(DEV_ID, SVR_ID) VALUES (?, ?)"), {d[0], d[1]});

    const struct {
        const char* zone;
        qint64 templates, users, logs, devices;
    } cases[] = {
        // Zone 1: departments' users 1 and 2 (2 logs) plus users 3 and 5 of the zone itself; templates of all
        // four, as the zone's cache holds them (user 5's also count in zone 2, its department's).
        {"1", 7, 4, 2, 3},
        {"2", 4, 2, 1, 1},
        {"9", 0, 0, 0, 0},
        {"0", 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const QString zone = QString::fromLatin1(c.zone);
        const auto templatesOf = ZoneTemplateCount(*m_storage, zone);
        const auto usersOf = ZoneUserCount(*m_storage, zone);
        const auto logsOf = ZoneLogCount(*m_storage, zone);
        const auto devicesOf = ZoneDeviceCount(*m_storage, zone);
        ASSERT_TRUE(templatesOf.ok() && usersOf.ok() && logsOf.ok() && devicesOf.ok()) << c.zone;
        EXPECT_EQ(*templatesOf, c.templates) << "zone " << c.zone;
        EXPECT_EQ(*usersOf, c.users) << "zone " << c.zone;
        EXPECT_EQ(*logsOf, c.logs) << "zone " << c.zone;
        EXPECT_EQ(*devicesOf, c.devices) << "zone " << c.zone;
    }
}

} // namespace
} // namespace tavo::test

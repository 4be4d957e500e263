// The helpers that read and write rows: finger slots, device registration, the server's own row,
// the console password, the system log and the connect failure path.
#include "DbFixture.h"

#include <atomic>
#include <thread>

#include "ConsolePassword.h"
#include "DataModule.h"
#include "DeviceRegistry.h"
#include "Helpers.h"
#include "ServerIdentity.h"
#include "SysLog.h"
#include "UserTemplates.h"

namespace tavo::test {
namespace {

using HelpersDb = DbFixture;

TEST_F(HelpersDb, NextFingerIndexAndTemplateCount)
{
    // Worked cases: the next slot is the lowest unused one, so {0,1,3} gives 2, none used gives 0
    // and {2} gives 0; with all ten slots used the answer is 9.
    const struct {
        int user;
        QList<int> used;
        const char* next;
    } cases[] = {{101, {0, 1, 3}, "2"}, {102, {}, "0"}, {103, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, "9"}, {104, {2}, "0"}};
    for (const auto& c : cases) {
        addUser(c.user);
        for (int slot : c.used)
            addTemplate(c.user, slot);
    }
    for (const auto& c : cases) {
        // The store is asked with the padded id here and with the bare number below.
        const QString padded = PadUserId(QString::number(c.user));
        const auto next = NextFingerIndex(*m_storage, padded);
        ASSERT_TRUE(next.ok()) << next.error().message;
        EXPECT_EQ(*next, QString::fromLatin1(c.next)) << "user " << c.user;
        const auto count = UserTemplateCount(*m_storage, padded);
        ASSERT_TRUE(count.ok());
        EXPECT_EQ(*count, c.used.size()) << "user " << c.user;
        // The bare number denotes the same user.
        EXPECT_EQ(*UserTemplateCount(*m_storage, QString::number(c.user)), c.used.size());
    }
}

TEST_F(HelpersDb, NextDeviceIdCountsNumericallyFromOne)
{
    // With no devices the first id is 1.
    EXPECT_EQ(*NextDeviceId(*m_storage), QStringLiteral("1"));
    exec(QStringLiteral("INSERT INTO DEVICE(DEV_ID, DEV_IP) VALUES (9, '127.0.0.9'), (10, '127.0.0.10')"));
    // Text order would put "9" after "10"; the result 11 shows that the largest id is taken as a
    // number.
    EXPECT_EQ(*NextDeviceId(*m_storage), QStringLiteral("11"));
}

TEST_F(HelpersDb, RegisterScannerInsertsDisabledAndNeverEnables)
{
    exec(QStringLiteral("INSERT INTO DEVICE(DEV_ID, DEV_IP, DEV_VALID, SVR_ID) VALUES (4, '127.0.0.4', 'Y', 1)"));

    ASSERT_TRUE(RegisterScanner(*m_storage, QStringLiteral("127.0.0.2"), QStringLiteral("7")));
    // The new scanner takes the next id, 5, after the existing 4. It is stored disabled, with the
    // serial ZENT_5 for id 5, the scanner model and the given server 7.
    EXPECT_EQ(scalar(QStringLiteral("SELECT CONCAT_WS('|', DEV_ID, DEV_VALID, DEV_SN, DEV_MODEL, SVR_ID) FROM DEVICE "
                                    "WHERE DEV_IP='127.0.0.2'")),
              QStringLiteral("5|N|ZENT_5|ZENT Scanner|7"));
    // Each registration sends one status naming the action and the address.
    EXPECT_EQ(m_reporter.statuses(), QStringList{QStringLiteral("Insert ZENT : 127.0.0.2")});

    // A station's own row follows it and stays disabled.
    ASSERT_TRUE(RegisterScanner(*m_storage, QStringLiteral("127.0.0.2"), QStringLiteral("8")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT CONCAT_WS('|', DEV_VALID, SVR_ID) FROM DEVICE WHERE DEV_IP='127.0.0.2'")),
              QStringLiteral("N|8"));
    EXPECT_EQ(m_reporter.statuses().last(), QStringLiteral("Update ZENT : 127.0.0.2"));

    // A terminal's row at the address is never moved to another server, nor its flag changed.
    ASSERT_TRUE(RegisterScanner(*m_storage, QStringLiteral("127.0.0.4"), QStringLiteral("8")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT CONCAT_WS('|', DEV_VALID, SVR_ID) FROM DEVICE WHERE DEV_IP='127.0.0.4'")),
              QStringLiteral("Y|1"));
    // No new row was added for the terminal's address.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM DEVICE")), QStringLiteral("2"));
    EXPECT_TRUE(m_reporter.failures().isEmpty());
}

// Stations entering at once each get a number of their own (the unique key turns a race into a retry).
TEST_F(HelpersDb, StationsRegisteringAtOnceGetDistinctNumbers)
{
    constexpr int kStations = 6;
    std::vector<std::thread> stations;
    std::atomic<int> registered{0};
    for (int i = 0; i < kStations; ++i)
        stations.emplace_back([&, i] {
            // Each thread opens its own Database from the same settings, with its own Storage and
            // reporter, and closes its connection before it ends.
            Database database(m_database->settings());
            RecordingReporter reporter;
            Storage storage(database, reporter);
            if (RegisterScanner(storage, QStringLiteral("127.0.1.%1").arg(i + 1), QStringLiteral("7")))
                ++registered;
            database.closeThisThread();
        });
    for (auto& station : stations)
        station.join();
    EXPECT_EQ(registered.load(), kStations);
    // Six registrations give six different DEV_IDs.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(DISTINCT DEV_ID) FROM DEVICE")), QString::number(kStations));
}

TEST_F(HelpersDb, ServerAndZoneFoundByAddress)
{
    exec(QStringLiteral("INSERT INTO ZONE(ZN_ID, ZN_NAME) VALUES (3, 'Main')"));
    exec(QStringLiteral("INSERT INTO SERVER(SVR_ID, SVR_NAME, SVR_IP, ZN_ID) VALUES (2, 's', '127.0.0.1', 3)"));
    EXPECT_EQ(*ServerId(*m_storage, QStringLiteral("127.0.0.1")), QStringLiteral("2"));
    EXPECT_EQ(*ServerZoneId(*m_storage, QStringLiteral("127.0.0.1")), QStringLiteral("3"));
    // An unknown address gives an empty server id but the zone id "0".
    EXPECT_EQ(*ServerId(*m_storage, QStringLiteral("127.0.0.5")), QString());
    EXPECT_EQ(*ServerZoneId(*m_storage, QStringLiteral("127.0.0.5")), QStringLiteral("0"));
    // The quotes are matched as part of the address, so no server is found.
    EXPECT_EQ(*ServerId(*m_storage, QStringLiteral("' OR '1'='1")), QString());
}

TEST_F(HelpersDb, ConsolePasswordStoredAsHashInRowNine)
{
    exec(QStringLiteral("UPDATE SYSSETTING SET SYS_VALUE='' WHERE SYS_ID=9"));
    // An empty row 9 loads as an empty password.
    EXPECT_EQ(*ConsolePassword::load(*m_storage), QString());

    ASSERT_TRUE(ConsolePassword::store(*m_storage, QStringLiteral("Console#1")).ok());
    const auto stored = ConsolePassword::load(*m_storage);
    ASSERT_TRUE(stored.ok());
    // The stored value does not hold the plain text, yet verify accepts it and refuses a case
    // change.
    EXPECT_FALSE(stored->contains(QStringLiteral("Console#1")));
    EXPECT_TRUE(ConsolePassword::verify(QStringLiteral("Console#1"), *stored));
    EXPECT_FALSE(ConsolePassword::verify(QStringLiteral("console#1"), *stored));
    // Storing the password updates row 9 and adds no second row.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM SYSSETTING WHERE SYS_ID='9'")), QStringLiteral("1"));
}

TEST_F(HelpersDb, SysLogRowsAreWritten)
{
    const QDateTime when(QDate(2026, 12, 1), QTime(8, 30, 0));
    // The time is passed in and stored as given in SL_DATE.
    ASSERT_TRUE(WriteSysLog(*m_storage, QStringLiteral("Department Save Failed. ID:3"), when));
    EXPECT_EQ(scalar(QStringLiteral("SELECT CONCAT(SL_MSG, '@', SL_DATE) FROM SYSLOG")),
              QStringLiteral("Department Save Failed. ID:3@2026-12-01 08:30:00"));
}

TEST_F(HelpersDb, UnreachableDatabaseReportsTheConnectFailure)
{
    DbSettings wrong = settings();
    // The wrong password must produce exactly one failure, and that failure must not contain the
    // password.
    wrong.password = QStringLiteral("not-the-password");
    RecordingReporter reporter;
    DataModule data(wrong, reporter);
    EXPECT_FALSE(data.ConnectToDatabase().ok());
    ASSERT_EQ(reporter.failures().size(), 1);
    EXPECT_TRUE(reporter.failures()[0].startsWith(QStringLiteral("Unable to connect to Database! Error : ")));
    EXPECT_FALSE(reporter.failures()[0].contains(QStringLiteral("not-the-password")));
    // After a failed connect no server is recorded as connected.
    EXPECT_TRUE(data.connectedServer().isEmpty());

    DataModule good(settings(), reporter);
    // The reporter is shared, so its single failure above still counts only the bad connect.
    ASSERT_TRUE(good.ConnectToDatabase().ok());
    EXPECT_EQ(good.connectedDatabase(), settings().name);
    EXPECT_TRUE(good.openSharedQueries().ok());
}

} // namespace
} // namespace tavo::test

/*
 * Builds and releases the logs fixture over the "logs" scratch database and adds the rows the
 * tests build on: users, departments, zones and servers, each named from its number (user1, dep10,
 * zone1, svr1). SetUp empties the tables the tests fill, keeps only time-zone groups up to 1 and
 * zones up to 5, sets setting 8 to 60 and opens an event log in a fresh folder. TearDown frees in
 * the reverse order of building.
 */
#include "LogsFixture.h"

namespace tavo::test {

void LogsFixture::SetUp()
{
    const DbSettings* scratch = scratchOrSkip(QStringLiteral("logs"));
    // With no scratch settings the fixture stops here and every pointer stays empty.
    if (!scratch)
        return;
    m_database = std::make_unique<Database>(*scratch);
    m_storage = std::make_unique<Storage>(*m_database, m_reporter);
    m_checks = m_storage.get();
    emptyTables({"USER", "TEMPLATE", "DEPARTMENT", "ZONE", "SERVER", "DEVICE", "GENERAL_LOG", "SYSLOG"});
    exec(QStringLiteral("DELETE FROM TZG WHERE TZG_ID > 1"));
    exec(QStringLiteral("DELETE FROM TZ WHERE TZ_ID > 5"));
    // Setting 8 holds the zone cache's refresh period in minutes; 60 yields the "Every 60 Minutes"
    // panel the cache tests expect.
    setSetting(8, QStringLiteral("60"));
    ASSERT_TRUE(m_logRoot.isValid());
    m_log = std::make_unique<EventLog>(m_logRoot.filePath(QStringLiteral("TAVO LOG")), m_observer);
}

void LogsFixture::TearDown()
{
    // The event log goes first, and m_checks is cleared before the storage it points to is freed,
    // which in turn goes before its database.
    m_log.reset();
    m_checks = nullptr;
    m_storage.reset();
    m_database.reset();
}

void LogsFixture::addUser(int user, int department, int zone, int tzg, const char* valid)
{
    exec(QStringLiteral("INSERT INTO USER(USER_ID, USER_NAME, DEP_ID, ZN_ID, TZG_ID, USER_VALID) VALUES (?, ?, ?, ?, ?, ?)"),
         {user, QStringLiteral("user%1").arg(user), department, zone, tzg, QString::fromLatin1(valid)});
}

void LogsFixture::addDepartment(int department, int zone)
{
    exec(QStringLiteral("INSERT INTO DEPARTMENT(DEP_ID, DEP_NAME, ZN_ID) VALUES (?, ?, ?)"),
         {department, QStringLiteral("dep%1").arg(department), zone});
}

void LogsFixture::addZone(int zone)
{
    exec(QStringLiteral("INSERT INTO ZONE(ZN_ID, ZN_NAME) VALUES (?, ?)"), {zone, QStringLiteral("zone%1").arg(zone)});
}

void LogsFixture::addServer(int server, int zone, const QString& ip)
{
    exec(QStringLiteral("INSERT INTO SERVER(SVR_ID, SVR_NAME, SVR_IP, ZN_ID) VALUES (?, ?, ?, ?)"),
         {server, QStringLiteral("svr%1").arg(server), ip, zone});
}

} // namespace tavo::test

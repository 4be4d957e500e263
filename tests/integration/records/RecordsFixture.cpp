/*
 * Gives each records test a scratch database with its tables emptied, and fills rows on request.
 * SetUp opens the Database and builds Storage on it, and TearDown releases them in reverse order.
 * The add helpers insert single rows through exec with bound values.
 */
#include "RecordsFixture.h"

namespace tavo::test {

void RecordsFixture::SetUp()
{
    const DbSettings* scratch = scratchOrSkip(suffix());
    // With no scratch database, m_storage stays null, and tests check for that before doing
    // anything.
    if (!scratch)
        return;
    m_database = std::make_unique<Database>(*scratch);
    m_storage = std::make_unique<Storage>(*m_database, m_reporter);
    m_checks = m_storage.get();
    emptyTables({"USER", "TEMPLATE", "DEPARTMENT", "SECTION", "ZONE", "SERVER", "DEVICE", "GENERAL_LOG", "SYSLOG"});
    // TZG 1 is kept, because addUser uses it by default; the lowest TZ rows are kept as well.
    exec(QStringLiteral("DELETE FROM TZG WHERE TZG_ID > 1"));
    exec(QStringLiteral("DELETE FROM TZ WHERE TZ_ID > 5"));
}

void RecordsFixture::TearDown()
{
    // The pointer into storage is cleared first, then Storage goes before the Database it was
    // built on.
    m_checks = nullptr;
    m_storage.reset();
    m_database.reset();
}

void RecordsFixture::addUser(int user, const QString& name, int department, int zone, int tzg, int section)
{
    // The column list puts SEC_ID before ZN_ID, so the values are bound as section then zone,
    // unlike the parameter order.
    exec(QStringLiteral("INSERT INTO USER(USER_ID, USER_NAME, DEP_ID, SEC_ID, ZN_ID, TZG_ID) VALUES (?, ?, ?, ?, ?, ?)"),
         {user, name, department, section, zone, tzg});
}

void RecordsFixture::addDepartment(int department, int zone)
{
    exec(QStringLiteral("INSERT INTO DEPARTMENT(DEP_ID, DEP_NAME, ZN_ID) VALUES (?, ?, ?)"),
         {department, QStringLiteral("dep%1").arg(department), zone});
}

void RecordsFixture::addSection(int section)
{
    exec(QStringLiteral("INSERT INTO SECTION(SEC_ID, SEC_NAME) VALUES (?, ?)"), {section, QStringLiteral("sec%1").arg(section)});
}

void RecordsFixture::addZone(int zone)
{
    exec(QStringLiteral("INSERT INTO ZONE(ZN_ID, ZN_NAME) VALUES (?, ?)"), {zone, QStringLiteral("zone%1").arg(zone)});
}

void RecordsFixture::addServer(int server, int zone)
{
    exec(QStringLiteral("INSERT INTO SERVER(SVR_ID, SVR_NAME, SVR_IP, ZN_ID) VALUES (?, ?, ?, ?)"),
         {server, QStringLiteral("svr%1").arg(server), QStringLiteral("127.0.0.%1").arg(server), zone});
}

void RecordsFixture::addDevice(int devId, const QString& ip, int server, const QString& serial)
{
    // Every device added here is valid ('Y').
    exec(QStringLiteral("INSERT INTO DEVICE(DEV_ID, DEV_IP, SVR_ID, DEV_SN, DEV_VALID) VALUES (?, ?, ?, ?, 'Y')"),
         {devId, ip, server, serial});
}

void RecordsFixture::addTransactions(int user, const QString& day, int count, int devId, int server)
{
    // One statement: a sequence of the wanted length from a recursive CTE.
    exec(QStringLiteral("SET SESSION max_recursive_iterations = 10000000"));
    // For a count of 300, i runs from 1 to 300, and LOG_TIME goes from 00:00:01 to 00:05:00; at
    // 86400 rows the time wraps to 00:00:00.
    exec(QStringLiteral("INSERT INTO GENERAL_LOG(USER_ID, DEV_ID, SVR_ID, LOG_DATE, LOG_TIME) "
                        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                        "SELECT ?, ?, ?, ?, SEC_TO_TIME(i % 86400) FROM n"),
         {count, user, devId, server, day});
}

} // namespace tavo::test

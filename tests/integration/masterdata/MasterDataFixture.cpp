/*
 * Builds storage on a scratch database for each master-data case and tears it down afterwards, and
 * inserts the zone, department, server and user rows that cases start from. SetUp opens the
 * database, builds storage over it with the recording reporter, and empties the tables the cases
 * fill. Each add method that creates a keyed row reads the generated key right after its insert.
 */
#include "MasterDataFixture.h"

namespace tavo::test {

void MasterDataFixture::SetUp()
{
    const DbSettings* scratch = scratchOrSkip(QStringLiteral("masterdata"));
    // No scratch database was given, so nothing is built and m_storage stays null.
    if (!scratch)
        return;
    m_database = std::make_unique<Database>(*scratch);
    m_storage = std::make_unique<Storage>(*m_database, m_reporter);
    m_checks = m_storage.get();
    // Cases assume empty tables, because they check counts and keys that earlier rows would
    // change.
    emptyTables({"USER", "DEPARTMENT", "SECTION", "ZONE", "SERVER", "DEVICE", "SYSLOG"});
}

void MasterDataFixture::TearDown()
{
    // The pointer is cleared before the storage it points to is destroyed, then storage goes
    // before the database it was built on.
    m_checks = nullptr;
    m_storage.reset();
    m_database.reset();
}

int MasterDataFixture::lastId()
{
    // Gives the key made by the most recent insert, so it must be called straight after that
    // insert.
    return scalar(QStringLiteral("SELECT LAST_INSERT_ID()")).toInt();
}

int MasterDataFixture::addZone(const QString& name)
{
    exec(QStringLiteral("INSERT INTO ZONE(ZN_NAME) VALUES (?)"), {name});
    return lastId();
}

int MasterDataFixture::addDepartment(const QString& name, int zone)
{
    exec(QStringLiteral("INSERT INTO DEPARTMENT(DEP_NAME, ZN_ID) VALUES (?, ?)"), {name, zone});
    return lastId();
}

int MasterDataFixture::addServer(const QString& name, const QString& ip, int zone)
{
    exec(QStringLiteral("INSERT INTO SERVER(SVR_NAME, SVR_IP, ZN_ID) VALUES (?, ?, ?)"), {name, ip, zone});
    return lastId();
}

void MasterDataFixture::addUser(int userNumber, int department, int ownZone)
{
    exec(QStringLiteral("INSERT INTO USER(USER_ID, USER_NAME, DEP_ID, ZN_ID) VALUES (?, ?, ?, ?)"),
         {userNumber, QStringLiteral("u%1").arg(userNumber), department, ownZone});
}

void MasterDataFixture::addUsers(int first, int count, int department, int ownZone)
{
    // Numbers run from first to first+count-1; addUsers(3, 2, b) adds users 3 and 4.
    for (int user = first; user < first + count; ++user)
        addUser(user, department, ownZone);
}

} // namespace tavo::test

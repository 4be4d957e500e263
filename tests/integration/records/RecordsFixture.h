#pragma once
// The console's storage code in a scratch database of this program's own (tavo_test_records).
#include <memory>

#include "Database.h"
#include "DbTest.h"
#include "RecordingReporter.h"

namespace tavo::test {

class RecordsFixture : public DbTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The scratch database's suffix: one for this program; window tests, which ctest runs one process
    // per case, name one per case.
    virtual QString suffix() const { return QStringLiteral("records"); }
    const DbSettings& settings() const { return *scratchDatabase(suffix()).settings; }
    void addUser(int user, const QString& name, int department = 0, int zone = 0, int tzg = 1, int section = 0);
    void addDepartment(int department, int zone);
    void addSection(int section);
    void addZone(int zone);
    void addServer(int server, int zone);
    void addDevice(int devId, const QString& ip, int server, const QString& serial = {});
    // count transactions of user on day, with the device and server given.
    void addTransactions(int user, const QString& day, int count, int devId = 1, int server = 1);

    std::unique_ptr<Database> m_database;
    std::unique_ptr<Storage> m_storage;
    RecordingReporter m_reporter;
};

} // namespace tavo::test

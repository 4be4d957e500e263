#pragma once
// Storage on a scratch database of its own, emptied of the master data and users the cases add, with
// small writers for the rows the cases start from.
#include <memory>

#include "Database.h"
#include "DbTest.h"
#include "RecordingReporter.h"

namespace tavo::test {

class MasterDataFixture : public DbTest {
protected:
    void SetUp() override;
    void TearDown() override;

    int addZone(const QString& name);
    int addDepartment(const QString& name, int zone);
    int addServer(const QString& name, const QString& ip, int zone);
    // A user with department `department` and own zone `ownZone`.
    void addUser(int userNumber, int department, int ownZone = 0);
    void addUsers(int first, int count, int department, int ownZone = 0);
    int lastId();

    std::unique_ptr<Database> m_database;
    std::unique_ptr<Storage> m_storage;
    RecordingReporter m_reporter;
};

} // namespace tavo::test

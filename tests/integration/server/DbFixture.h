#pragma once
// A fixture with the core's Database and Storage on the scratch database, emptied of rows that
// tests add, and a reporter that records what the storage layer reported.
#include <memory>

#include "Database.h"
#include "DbTest.h"
#include "RecordingReporter.h"

namespace tavo::test {

class DbFixture : public DbTest {
protected:
    void SetUp() override;
    void TearDown() override;

    const DbSettings& settings() const { return *scratchDatabase(QStringLiteral("server")).settings; }
    void addUser(int userNumber);
    void addTemplate(int userNumber, int slot);

    std::unique_ptr<Database> m_database;
    std::unique_ptr<Storage> m_storage;
    RecordingReporter m_reporter;
};

} // namespace tavo::test

#pragma once
// A scratch database of the console tests' own (tavo_test_console), its storage, and message boxes
// in test mode. Cases that need the database skip without one.
#include <QTemporaryDir>

#include <memory>

#include "Database.h"
#include "DbTest.h"
#include "RecordingReporter.h"
#include "Storage.h"

namespace tavo::test {

class ConsoleFixture : public DbTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // The console password row (9) with the hash of password, or no row at all.
    void setConsolePassword(const QString& password);
    void removeConsolePassword();

    const DbSettings* m_settings = nullptr;
    std::unique_ptr<Database> m_database;
    RecordingReporter m_reporter;
    std::unique_ptr<Storage> m_storage;
    QTemporaryDir m_home; // the settings store's folder
};

} // namespace tavo::test

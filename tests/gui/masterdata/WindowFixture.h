#pragma once
// The console's context over a scratch database of the running test case's own (cases run as separate
// processes, possibly at once), with message boxes answered by the test.
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

#include "ConsoleContext.h"
#include "Database.h"
#include "DbTest.h"
#include "EventLog.h"
#include "MessageBox.h"
#include "RecordingObserver.h"
#include "RecordingReporter.h"
#include "SettingsStore.h"

namespace tavo::console::test {

using tavo::test::DbTest;

class WindowFixture : public DbTest {
protected:
    void SetUp() override;
    void TearDown() override;

    int addZone(const QString& name);
    int addDepartment(const QString& name, int zone);
    int addServer(const QString& name, const QString& ip, int zone);
    void addUser(int userNumber, const QString& name, int department, int ownZone = 0);
    int lastId();
    // The texts of the boxes shown since the last call, questions left out.
    QStringList shownTexts();
    // The lists other windows were told to read again.
    QStringList changedLists() const { return m_changedLists; }

    ConsoleContext& context() { return *m_context; }

    QTemporaryDir m_dir;
    std::unique_ptr<Database> m_database;
    std::unique_ptr<Storage> m_storage;
    tavo::test::RecordingReporter m_reporter;
    tavo::test::RecordingObserver m_observer;
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<EventLog> m_log;
    std::unique_ptr<ConsoleContext> m_context;
    QStringList m_changedLists;
};

} // namespace tavo::console::test

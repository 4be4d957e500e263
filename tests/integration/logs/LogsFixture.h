#pragma once
// The logging, access and cache code against the real database, in a scratch database of this
// program's own; an observer that records what the server showed, and an event log in a fresh folder.
#include <QTemporaryDir>

#include <memory>

#include "Database.h"
#include "DbTest.h"
#include "EventLog.h"
#include "RecordingObserver.h"
#include "RecordingReporter.h"

namespace tavo::test {

class LogsFixture : public DbTest {
protected:
    void SetUp() override;
    void TearDown() override;

    static const DbSettings& settings() { return *scratchDatabase(QStringLiteral("logs")).settings; }
    // A user of a department and/or zone (0 = none) in time-zone group tzg.
    void addUser(int user, int department, int zone, int tzg = 1, const char* valid = "Y");
    void addDepartment(int department, int zone);
    void addZone(int zone);
    void addServer(int server, int zone, const QString& ip = QStringLiteral("127.0.0.1"));

    std::unique_ptr<Database> m_database;
    std::unique_ptr<Storage> m_storage;
    RecordingReporter m_reporter;
    RecordingObserver m_observer;
    QTemporaryDir m_logRoot;
    std::unique_ptr<EventLog> m_log;
};

} // namespace tavo::test

#pragma once
// The logging, access and cache code against the real database, in a scratch database of this
// program's own; an observer that records what the server showed, and an event log in a fresh folder.
#include <gtest/gtest.h>

#include <QMap>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <mutex>

#include "Database.h"
#include "EventLog.h"
#include "FailureReporter.h"
#include "integration/server/QtPrinters.h"
#include "ServerObserver.h"
#include "Storage.h"

namespace tavo::test {

class RecordingObserver final : public ServerObserver {
public:
    void eventLine(const QString& line) override { locked([&] { m_events << line; }); }
    void statusLine(const QString& line) override { locked([&] { m_statuses << line; }); }
    void counterChanged(Counter counter, qint64 value) override { locked([&] { m_counters[counter] = value; }); }
    void statusBarText(int panel, const QString& text) override { locked([&] { m_panels[panel] = text; }); }
    void recentTransactions(const QList<TransactionRow>& rows) override { locked([&] { m_recent = rows; }); }
    void serviceLabel(const QString& name, const QString& text) override { locked([&] { m_labels[name] = text; }); }
    void serviceProgress(int position) override { locked([&] { m_progress << position; }); }

    QStringList events() { return copy(m_events); }
    QMap<Counter, qint64> counters() { return copy(m_counters); }
    QMap<int, QString> panels() { return copy(m_panels); }
    QList<TransactionRow> recent() { return copy(m_recent); }
    QMap<QString, QString> labels() { return copy(m_labels); }
    QList<int> progress() { return copy(m_progress); }
    // Event lines without their time stamps.
    QStringList eventMessages();

private:
    template <class F>
    void locked(F f)
    {
        std::lock_guard lock(m_mutex);
        f();
    }
    template <class T>
    T copy(const T& value)
    {
        std::lock_guard lock(m_mutex);
        return value;
    }

    std::mutex m_mutex;
    QStringList m_events;
    QStringList m_statuses;
    QMap<Counter, qint64> m_counters;
    QMap<int, QString> m_panels;
    QList<TransactionRow> m_recent;
    QMap<QString, QString> m_labels;
    QList<int> m_progress;
};

class QuietReporter final : public FailureReporter {
public:
    void reportFailure(const QString& text) override
    {
        std::lock_guard lock(m_mutex);
        failures << text;
    }
    void reportStatus(const QString&) override {}
    QStringList failures;

private:
    std::mutex m_mutex;
};

class LogsFixture : public ::testing::Test {
public:
    static const std::optional<DbSettings>& scratchInUse() { return s_settings; }

protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    void exec(const QString& sql, const QVariantList& values = {});
    QString scalar(const QString& sql, const QVariantList& values = {});
    // A user of a department and/or zone (0 = none) in time-zone group tzg.
    void addUser(int user, int department, int zone, int tzg = 1, const char* valid = "Y");
    void addDepartment(int department, int zone);
    void addZone(int zone);
    void addServer(int server, int zone, const QString& ip = QStringLiteral("127.0.0.1"));

    static std::optional<DbSettings> s_settings;
    static QString s_skipReason;
    static QString s_setupError;

    std::unique_ptr<Database> m_database;
    std::unique_ptr<Storage> m_storage;
    QuietReporter m_reporter;
    RecordingObserver m_observer;
    QTemporaryDir m_logRoot;
    std::unique_ptr<EventLog> m_log;
};

} // namespace tavo::test

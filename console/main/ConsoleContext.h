#pragma once
// Everything a console window needs from the program, handed to each window when it opens: storage
// (usable on the window thread and, through runInBackground, on pool threads: one connection per
// thread), the settings store, the event log, the system log, the identification service and its
// cache, the main window's refreshes, and this server's identity (ServerZoneId, ServerId).
#include <QMutex>
#include <QObject>
#include <QString>

#include <functional>

#include "BackgroundTask.h"
#include "ConsoleHost.h"

namespace tavo {
class EventLog;
class ServiceController;
class SettingsStore;
class Storage;
} // namespace tavo

namespace tavo::console {

// Tells whoever keeps a copy of a shared list (the data module's "qryDepartment", "qrySection", "qryZone",
// "qryServer") that a window saved a change to it, so that lookup boxes read it again.
class SharedListsNotifier : public QObject {
    Q_OBJECT
signals:
    void changed(const QString& list);
};

class ConsoleContext {
public:
    ConsoleContext(Storage& storage, SettingsStore& settings, EventLog& eventLog, ServiceController* service = nullptr);
    // Waits for the background work still running (it may read through storage, which goes after the context).
    ~ConsoleContext();
    ConsoleContext(const ConsoleContext&) = delete;
    ConsoleContext& operator=(const ConsoleContext&) = delete;

    Storage& storage() { return m_storage; }
    SettingsStore& settings() { return m_settings; }
    EventLog& eventLog() { return m_eventLog; }
    // The identification service; null when the console runs without one.
    ServiceController* service() { return m_service; }
    // ServiceRunning.
    bool serviceRunning() const;

    // Writes one record to SYSLOG (failures of the write itself are not reported again).
    void writeSysLog(const QString& message);
    // A line of the main window's event list and of the day's log file.
    void writeEventLog(const QString& message);

    // ServerZoneId and ServerId: "0" while this machine's address is in no SERVER row.
    QString serverZoneId() const;
    QString serverId() const;
    void setServerIdentity(const QString& zoneId, const QString& serverId);

    SharedListsNotifier& sharedLists() { return m_sharedLists; }

    ConsoleHost& host() { return m_host ? *m_host : m_noHost; }
    void setHost(ConsoleHost* host) { m_host = host; }

    // Runs work on a pool thread and hands its result to done on receiver's thread (dropped when the
    // receiver is gone by then).
    template <class R>
    void runInBackground(QObject* receiver, std::function<R()> work, std::function<void(R)> done)
    {
        console::runInBackground<R>(receiver, std::move(work), std::move(done));
    }

private:
    Storage& m_storage;
    SettingsStore& m_settings;
    EventLog& m_eventLog;
    ServiceController* m_service;
    ConsoleHost* m_host = nullptr;
    ConsoleHost m_noHost;
    SharedListsNotifier m_sharedLists;
    mutable QMutex m_mutex;
    QString m_zoneId = QStringLiteral("0");
    QString m_serverId = QStringLiteral("0");
};

} // namespace tavo::console

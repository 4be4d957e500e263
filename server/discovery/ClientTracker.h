#pragma once
// The list of live clients (table CLIENT) and the registered terminals of this server. Terminals
// appear with their datagrams, scanner stations with their connections; rows not refreshed for ten
// seconds are purged by the client timer. Safe to call from any thread: the database connection is
// the calling thread's, the terminal list is guarded here.
#include <QList>
#include <QString>
#include <QStringList>

#include <mutex>

#include "core/Result.h"

namespace tavo {

class EventLog;
class Storage;

struct RegisteredTerminal {
    QString id;
    QString deviceId;
    QString ip;
};

class ClientTracker {
public:
    ClientTracker(Storage& storage, EventLog& log);

    // Re-reads the enabled terminals of the server (DEVICE, DEV_VALID 'Y'); an error keeps the old list.
    fp::Status LoadValidTerminals(const QString& serverId);
    QList<RegisteredTerminal> validTerminals() const;
    bool isValidTerminal(const QString& ip) const;

    // C_ID of the address's row, 0 without one.
    fp::Result<int> ClientIdOf(const QString& ip);
    // Refreshes the address's last-seen time, or enters it with its terminal number ("0" unknown).
    bool TouchClient(const QString& ip);
    // Drops rows not seen for ten seconds.
    void PurgeStaleClients();
    // One tick of the client timer (every 50 s from program start): purges only while the service runs.
    void clientTimerTick(bool serviceRunning);
    // Empties the list (service start and stop).
    void RemoveClient();
    // A station went away: its row goes at once.
    void removeStation(const QString& ip);

    // Shows the current list through the observer (the main window's client grid).
    void showClients();

private:
    Storage& m_storage;
    EventLog& m_log;
    mutable std::mutex m_mutex;
    QList<RegisteredTerminal> m_terminals;
};

} // namespace tavo

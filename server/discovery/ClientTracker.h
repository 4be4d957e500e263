#pragma once
// The list of live clients (table CLIENT) and the registered terminals of this server. Terminals
// appear with their datagrams, scanner stations with their connections; rows not refreshed for ten
// seconds are purged by the client timer. Safe to call from any thread: the database connection is
// the calling thread's, the terminal list is guarded here.
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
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

    // Re-reads the enabled terminals of the server (DEVICE, DEV_VALID 'Y'); an error keeps the old list
    // and is logged (once until a load succeeds again).
    fp::Status LoadValidTerminals(const QString& serverId);
    QList<RegisteredTerminal> validTerminals() const;
    // Whether ip is an enabled terminal of this server now: a list older than its lifetime is read
    // again first, so a terminal disabled or moved to another server stops being served within it.
    bool isValidTerminal(const QString& ip);
    // The same from the list as last read, never asking the database.
    bool isListedTerminal(const QString& ip) const;
    // The list is older than its lifetime: the next isValidTerminal() reads it again.
    bool listStale() const;
    // The console changed DEVICE: the next check reads the list again.
    void devicesChanged();
    void setListLifetime(std::chrono::milliseconds lifetime);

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
    void reloadIfStale();

    Storage& m_storage;
    EventLog& m_log;
    mutable std::mutex m_mutex;
    QList<RegisteredTerminal> m_terminals;
    QString m_serverId; // the server the list is for; empty before the first load
    std::chrono::steady_clock::time_point m_loadedAt{};
    std::chrono::milliseconds m_lifetime{5000};
    bool m_loadFailureLogged = false;
    std::mutex m_reloadMutex; // one reader of the list at a time; the others use the list they have
};

} // namespace tavo

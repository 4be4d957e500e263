/*
 * Keeps table CLIENT current as terminals and stations are seen and drop away, and caches this
 * server's enabled terminals to admit them by. LoadValidTerminals reads the cache, and it is read
 * again lazily once older than its lifetime, with devicesChanged forcing that; m_mutex guards the
 * cache and its times, and m_reloadMutex lets one thread read it at a time.
 */
#include "ClientTracker.h"

#include <QDateTime>
#include <QSqlQuery>

#include <algorithm>
#include <utility>

#include "DeviceRegistry.h"
#include "EventLog.h"
#include "FailureReporter.h"
#include "ServerObserver.h"
#include "SharedQueries.h"
#include "Storage.h"

namespace tavo {

namespace {

QString now()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

} // namespace

ClientTracker::ClientTracker(Storage& storage, EventLog& log) : m_storage(storage), m_log(log) {}

fp::Status ClientTracker::LoadValidTerminals(const QString& serverId)
{
    {
        std::lock_guard lock(m_mutex);
        // Stored before the query, so even a failed first load leaves reloadIfStale a server to
        // retry.
        m_serverId = serverId;
    }
    auto query = m_storage.query(
        {QStringLiteral("SELECT ID, DEV_ID, DEV_IP FROM DEVICE WHERE SVR_ID=? AND DEV_VALID='Y' ORDER BY DEV_ID"),
         {serverId}});
    if (!query) {
        bool logged = false;
        {
            std::lock_guard lock(m_mutex);
            // Tried again after a lifetime, not at every connection.
            m_loadedAt = std::chrono::steady_clock::now();
            // exchange returns the old flag: only the first failure after a success reaches the
            // event log.
            logged = std::exchange(m_loadFailureLogged, true);
        }
        if (!logged)
            (void)m_log.WriteEventLog(QStringLiteral("Load Valid Terminals Failed :")
                                      + QString::fromStdString(query.error().message));
        return query.error();
    }
    QList<RegisteredTerminal> terminals;
    while (query->next())
        terminals.append({query->value(0).toString(), query->value(1).toString(), query->value(2).toString()});
    std::lock_guard lock(m_mutex);
    m_terminals = std::move(terminals);
    m_loadedAt = std::chrono::steady_clock::now();
    m_loadFailureLogged = false;
    return fp::Ok{};
}

QList<RegisteredTerminal> ClientTracker::validTerminals() const
{
    std::lock_guard lock(m_mutex);
    return m_terminals;
}

bool ClientTracker::listStale() const
{
    std::lock_guard lock(m_mutex);
    // An empty server id means no load was ever tried, and such a list is never stale.
    return !m_serverId.isEmpty() && std::chrono::steady_clock::now() - m_loadedAt >= m_lifetime;
}

void ClientTracker::reloadIfStale()
{
    QString serverId;
    {
        std::lock_guard lock(m_mutex);
        if (m_serverId.isEmpty() || std::chrono::steady_clock::now() - m_loadedAt < m_lifetime)
            return;
        serverId = m_serverId;
    }
    // With try_to_lock, threads arriving during a reload return at once and check against the list
    // already held instead of queueing behind the database.
    std::unique_lock reloading(m_reloadMutex, std::try_to_lock);
    if (reloading.owns_lock())
        (void)LoadValidTerminals(serverId);
}

bool ClientTracker::isValidTerminal(const QString& ip)
{
    reloadIfStale();
    return isListedTerminal(ip);
}

bool ClientTracker::isListedTerminal(const QString& ip) const
{
    std::lock_guard lock(m_mutex);
    return std::any_of(m_terminals.begin(), m_terminals.end(), [&](const auto& t) { return t.ip == ip; });
}

void ClientTracker::devicesChanged()
{
    std::lock_guard lock(m_mutex);
    // Zeroing the load time makes the next age check count from the clock's epoch, so the list
    // reads as stale.
    m_loadedAt = {};
}

void ClientTracker::setListLifetime(std::chrono::milliseconds lifetime)
{
    std::lock_guard lock(m_mutex);
    m_lifetime = lifetime;
}

fp::Result<int> ClientTracker::ClientIdOf(const QString& ip)
{
    auto query = m_storage.query({QStringLiteral("SELECT C_ID FROM CLIENT WHERE C_IP=?"), {ip}});
    if (!query)
        return query.error();
    // Only the first matching row is read; no row gives 0, which TouchClient takes as not yet
    // entered.
    return query->next() ? query->value(0).toInt() : 0;
}

bool ClientTracker::TouchClient(const QString& ip)
{
    auto clientId = ClientIdOf(ip);
    // A failed lookup goes to the storage's reporter and the call still returns true, as every
    // path here does.
    if (!clientId) {
        m_storage.reporter().reportFailure(QStringLiteral("ExecDB Failed\n\rError : ")
                                           + QString::fromStdString(clientId.error().message));
        return true;
    }
    if (*clientId != 0) {
        m_storage.ExecDB({QStringLiteral("UPDATE CLIENT SET D_DATE=? WHERE C_ID=?"), {now(), *clientId}});
        showClients();
        return true;
    }
    // The number of whatever device has the address, read now: a station entered or a terminal added
    // since the list of admitted terminals was read still gets its own number. Without an answer, the
    // list's.
    QString deviceId = QStringLiteral("0");
    if (auto current = DeviceIdOf(m_storage, ip)) {
        deviceId = *current;
    } else {
        std::lock_guard lock(m_mutex);
        // Searched under m_mutex because a reload on another thread may replace the list; "0"
        // stays if no entry has the address.
        for (const auto& terminal : m_terminals)
            if (terminal.ip == ip) {
                deviceId = terminal.deviceId;
                break;
            }
    }
    // One stamp fills both C_DATE and D_DATE, so a new row starts with equal entry and last-seen
    // times.
    const QString stamp = now();
    // Two datagrams of a new terminal may race here; the address is unique in CLIENT, so the second
    // insert becomes a refresh instead of a failure report.
    m_storage.ExecDB({QStringLiteral("INSERT INTO CLIENT(C_IP,DEV_ID,C_DATE, D_DATE, C_VALID )VALUES (?, ?, ?, ?, ?) "
                                     "ON DUPLICATE KEY UPDATE D_DATE=VALUES(D_DATE)"),
                      {ip, deviceId, stamp, stamp, QStringLiteral("Y")}});
    showClients();
    return true;
}

void ClientTracker::PurgeStaleClients()
{
    // The shared purge statement binds no values; showClients follows so the grid loses the purged
    // rows.
    m_storage.ExecDB({QString::fromLatin1(kClientCleanup.data(), qsizetype(kClientCleanup.size())), {}});
    showClients();
}

void ClientTracker::clientTimerTick(bool serviceRunning)
{
    // With the service stopped, the list is not reread and no status line is written either.
    if (!serviceRunning)
        return;
    // A terminal enabled meanwhile is let in at the accept only once the list has it.
    reloadIfStale();
    PurgeStaleClients();
    m_log.WriteStatusLine(QStringLiteral("ProcessOfflineClient "));
}

void ClientTracker::RemoveClient()
{
    m_storage.DeleteAll(QStringLiteral("CLIENT"));
    showClients();
}

void ClientTracker::removeStation(const QString& ip)
{
    auto removed = m_storage.query({QStringLiteral("DELETE FROM CLIENT WHERE C_IP=?"), {ip}});
    // A failed delete only reaches the event log and leaves the grid unrefreshed; the status line
    // is written either way.
    if (!removed)
        m_log.WriteEventLog(QStringLiteral("ProcessOfflineZENT Failed :") + QString::fromStdString(removed.error().message));
    else
        showClients();
    m_log.WriteStatusLine(QStringLiteral("ProcessOfflineZENT "));
}

void ClientTracker::showClients()
{
    if (!m_log.observer().showsDetails())
        return;
    auto query = m_storage.query({QStringLiteral("SELECT C_IP FROM CLIENT ORDER BY C_ID"), {}});
    // A failed read leaves the grid as last shown, without any report.
    if (!query)
        return;
    QStringList clients;
    while (query->next())
        clients << query->value(0).toString();
    m_log.observer().clientList(clients);
}

} // namespace tavo

/*
 * Implements the shared context handed to console windows. It holds the storage, settings and
 * event log passed in by the caller, forwards log writes to them, and keeps this server's zone and
 * server identity behind a mutex so that reads and writes from different threads do not race.
 */
#include "ConsoleContext.h"

#include <QThreadPool>

#include "EventLog.h"
#include "ServiceController.h"
#include "SysLog.h"

namespace tavo::console {

ConsoleContext::ConsoleContext(Storage& storage, SettingsStore& settings, EventLog& eventLog,
                               ServiceController* service)
    : m_storage(storage), m_settings(settings), m_eventLog(eventLog), m_service(service)
{
}

ConsoleContext::~ConsoleContext()
{
    // Blocks until every task queued on the global pool has finished, so no background work still
    // uses the references held here once the context is gone.
    QThreadPool::globalInstance()->waitForDone();
}

bool ConsoleContext::serviceRunning() const
{
    return m_service && m_service->running();
}

void ConsoleContext::writeSysLog(const QString& message)
{
    WriteSysLog(m_storage, message);
}

void ConsoleContext::writeEventLog(const QString& message)
{
    (void)m_eventLog.WriteEventLog(message);
}

QString ConsoleContext::serverZoneId() const
{
    QMutexLocker lock(&m_mutex);
    return m_zoneId;
}

QString ConsoleContext::serverId() const
{
    QMutexLocker lock(&m_mutex);
    return m_serverId;
}

void ConsoleContext::setServerIdentity(const QString& zoneId, const QString& serverId)
{
    QMutexLocker lock(&m_mutex);
    // An empty value is stored as "0", the same value held before any identity is set; for example
    // setServerIdentity("", "7") gives zone "0" and server "7".
    m_zoneId = zoneId.isEmpty() ? QStringLiteral("0") : zoneId;
    m_serverId = serverId.isEmpty() ? QStringLiteral("0") : serverId;
}

} // namespace tavo::console

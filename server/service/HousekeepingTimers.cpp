/*
 * Wires the two housekeeping timers. The client timer's tick asks the tracker to check clients and
 * passes whether the service is running. The purge timer runs the installed purge runner, or the
 * controller's plain purge when no runner is set.
 */
#include "HousekeepingTimers.h"

#include "ClientTracker.h"
#include "ServiceController.h"

namespace tavo {

HousekeepingTimers::HousekeepingTimers(ServiceController& service, ClientTracker& clients, QObject* parent)
    : QObject(parent), m_service(service), m_clients(clients),
      m_clientTimer([this] { m_clients.clientTimerTick(m_service.running()); })
{
    connect(&m_purgeTimer, &QTimer::timeout, this, [this] {
        if (m_purgeRunner)
            m_purgeRunner();
        else
            m_service.PurgeTransaction();
    });
}

void HousekeepingTimers::start(int clientIntervalMs, int purgeIntervalMs)
{
    m_clientTimer.start(std::chrono::milliseconds(clientIntervalMs));
    m_purgeTimer.start(purgeIntervalMs);
}

void HousekeepingTimers::stop()
{
    m_clientTimer.stop();
    m_purgeTimer.stop();
}

} // namespace tavo

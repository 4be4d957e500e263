/*
 * Builds the server's parts in member order, giving each one references to the parts it needs, and
 * starts and stops the long-running ones. open logs failures instead of stopping, and close undoes
 * open in reverse order. Both are guarded by m_open, so repeated calls do nothing, and the
 * destructor closes.
 */
#include "ServerParts.h"

#include <chrono>

#include "EventLog.h"
#include "Storage.h"

namespace tavo {
namespace {

// How often transactions kept while the database was away are tried again.
constexpr std::chrono::seconds kSpoolRetry{5};

} // namespace

// engine and state come earlier in member order and are default-constructed, so the parts built
// after them can take references to them.
ServerParts::ServerParts(Storage& storage, EventLog& eventLog, FailureReporter& dialogs, ServiceOptions options)
    : log(eventLog),
      spool(TransactionSpool::defaultPath()),
      clients(storage, eventLog),
      transactions(storage, eventLog, spool),
      fingers(storage, eventLog, engine, state),
      listeners(TerminalContext{storage, eventLog, engine, state, clients, transactions, fingers}, options.ports),
      service(ServiceContext{storage, eventLog, dialogs, engine, state, clients, listeners, &transactions},
              std::move(options)),
      timers(service, clients)
{
}

ServerParts::~ServerParts() { close(); }

void ServerParts::open()
{
    if (m_open)
        return;
    m_open = true;
    if (auto opened = spool.open(); !opened)
        (void)log.WriteEventLog(QStringLiteral("Transaction spool ") + spool.path() + QStringLiteral(" unusable: ")
                                + QString::fromStdString(opened.error().message));
    // Retrying starts every five seconds even when the spool could not be opened.
    transactions.startRetrying(kSpoolRetry);
    if (auto stations = listeners.startStations(); !stations)
        (void)log.WriteEventLog(QStringLiteral("Scanner-station port not opened: ")
                                + QString::fromStdString(stations.error().message));
    timers.start();
}

void ServerParts::close()
{
    if (!m_open)
        return;
    m_open = false;
    // The timers stop first, so no client tick or purge overlaps the teardown that follows.
    timers.stop();
    listeners.stopStations();
    // The service is stopped only if it is running, which keeps the stop texts and the engine stop
    // out of a close that never started it.
    if (service.running())
        service.StartService(ServiceMode::Stop);
    transactions.stopRetrying();
}

} // namespace tavo

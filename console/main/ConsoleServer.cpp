#include "ConsoleServer.h"

#include <chrono>

#include "ClientTracker.h"
#include "DataModule.h"
#include "EventLog.h"
#include "FingerRegistry.h"
#include "HousekeepingTimers.h"
#include "LogReporter.h"
#include "ServerListeners.h"
#include "ServiceController.h"
#include "ServiceState.h"
#include "TransactionLog.h"
#include "TransactionSpool.h"
#include "api/FpEngineX.h"

namespace tavo::console {
namespace {

// How often transactions kept while the database was away are tried again.
constexpr std::chrono::seconds kSpoolRetry{5};

} // namespace

struct ConsoleServer::Parts {
    Parts(DataModule& data, EventLog& eventLog, FailureReporter& dialogs, const ServerOptions& options)
        : log(eventLog),
          spool(TransactionSpool::defaultPath()),
          clients(data.storage(), eventLog),
          transactions(data.storage(), eventLog, spool),
          fingers(data.storage(), eventLog, engine, state),
          listeners(TerminalContext{data.storage(), eventLog, engine, state, clients, transactions, fingers},
                    options.ports),
          service(ServiceContext{data.storage(), eventLog, dialogs, engine, state, clients, listeners, &transactions},
                  ServiceOptions{options.localIp, options.ports}),
          timers(service, clients)
    {
    }

    EventLog& log;
    fp::FpEngineX engine;
    ServiceState state;
    TransactionSpool spool;
    ClientTracker clients;
    TransactionLog transactions;
    FingerRegistry fingers;
    ServerListeners listeners;
    ServiceController service;
    HousekeepingTimers timers;
};

ConsoleServer::ConsoleServer(DataModule& data, EventLog& log, FailureReporter& dialogs, const ServerOptions& options)
    : m_parts(std::make_unique<Parts>(data, log, dialogs, options))
{
}

ConsoleServer::~ConsoleServer()
{
    close();
}

ServiceController& ConsoleServer::service() { return m_parts->service; }
ClientTracker& ConsoleServer::clients() { return m_parts->clients; }
HousekeepingTimers& ConsoleServer::timers() { return m_parts->timers; }
ServerListeners& ConsoleServer::listeners() { return m_parts->listeners; }

void ConsoleServer::open()
{
    if (m_open)
        return;
    m_open = true;
    Parts& p = *m_parts;
    if (auto opened = p.spool.open(); !opened)
        (void)p.log.WriteEventLog(QStringLiteral("Transaction spool ") + p.spool.path() + QStringLiteral(" unusable: ")
                                  + QString::fromStdString(opened.error().message));
    p.transactions.startRetrying(kSpoolRetry);
    if (auto stations = p.listeners.startStations(); !stations)
        (void)p.log.WriteEventLog(QStringLiteral("Scanner-station port not opened: ")
                                  + QString::fromStdString(stations.error().message));
    p.timers.start();
}

void ConsoleServer::close()
{
    if (!m_open)
        return;
    m_open = false;
    Parts& p = *m_parts;
    p.timers.stop();
    // Normally the main window has stopped the service in its window already; this is the fallback.
    if (p.service.running())
        p.service.StartService(ServiceMode::Stop);
    p.listeners.stopStations();
    p.transactions.stopRetrying();
}

} // namespace tavo::console

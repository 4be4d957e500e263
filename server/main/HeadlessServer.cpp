#include "HeadlessServer.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QStringList>

#include <chrono>

#include "ClientTracker.h"
#include "DiscoveryListener.h"
#include "DataModule.h"
#include "EventLog.h"
#include "FingerRegistry.h"
#include "HousekeepingTimers.h"
#include "LogReporter.h"
#include "ServerListeners.h"
#include "ServiceController.h"
#include "ServiceState.h"
#include "ShutdownSignals.h"
#include "TerminalListener.h"
#include "TransactionLog.h"
#include "TransactionSpool.h"
#include "api/FpEngineX.h"

namespace tavo {
namespace {

// How often transactions kept while the database was away are tried again.
constexpr std::chrono::seconds kSpoolRetry{5};

} // namespace

struct HeadlessServer::Parts {
    Parts(DataModule& data, EventLog& eventLog, const ServerOptions& options)
        : log(eventLog),
          dialogs(eventLog),
          spool(TransactionSpool::defaultPath()),
          clients(data.storage(), eventLog),
          transactions(data.storage(), eventLog, spool),
          fingers(data.storage(), eventLog, engine, state),
          listeners(TerminalContext{data.storage(), eventLog, engine, state, clients, transactions, fingers},
                    options.ports),
          // Nobody watches a headless start, so its window pauses are left out.
          service(ServiceContext{data.storage(), eventLog, dialogs, engine, state, clients, listeners, &transactions},
                  ServiceOptions{options.localIp, options.ports, 0, 0}),
          timers(service, clients)
    {
    }

    EventLog& log;
    LogReporter dialogs;
    fp::FpEngineX engine;
    ServiceState state;
    TransactionSpool spool;
    ClientTracker clients;
    TransactionLog transactions;
    FingerRegistry fingers;
    ServerListeners listeners;
    ServiceController service;
    HousekeepingTimers timers;
    ShutdownSignals shutdown;
};

HeadlessServer::HeadlessServer(DataModule& data, EventLog& log, ServerOptions options)
    : m_parts(std::make_unique<Parts>(data, log, options)), m_ports(options.ports)
{
}

HeadlessServer::~HeadlessServer() = default;

int HeadlessServer::run()
{
    Parts& p = *m_parts;
    if (auto opened = p.spool.open(); !opened)
        (void)p.log.WriteEventLog(QStringLiteral("Transaction spool ") + p.spool.path() + QStringLiteral(" unusable: ")
                                  + QString::fromStdString(opened.error().message));
    p.transactions.startRetrying(kSpoolRetry);
    if (!p.shutdown.install()) {
        (void)p.log.WriteEventLog(QStringLiteral("Cannot watch for SIGINT/SIGTERM"));
        return 1;
    }
    if (auto stations = p.listeners.startStations(); !stations)
        (void)p.log.WriteEventLog(QStringLiteral("Scanner-station port not opened: ")
                                  + QString::fromStdString(stations.error().message));
    p.timers.start();

    // The headless server exists to serve: it starts the service whatever SYSSETTING 5 says.
    if (!p.service.StartService(ServiceMode::Start)) {
        (void)p.log.WriteEventLog(QStringLiteral("The identification service did not start; see the lines above."));
        p.timers.stop();
        p.listeners.stopStations();
        p.transactions.stopRetrying();
        return 1;
    }
    // The console shows a port that could not be opened and carries on; a daemon that serves nothing
    // must not look ready to its supervisor.
    QStringList closed;
    if (!p.listeners.terminals().listening())
        closed << QStringLiteral("terminal port %1 (TCP)").arg(m_ports.terminal);
    if (!p.listeners.discovery().active())
        closed << QStringLiteral("discovery port %1 (UDP)").arg(m_ports.discovery);
    if (!closed.isEmpty()) {
        (void)p.log.WriteEventLog(QStringLiteral("Not serving: ") + closed.join(QStringLiteral(", "))
                                  + QStringLiteral(" could not be opened; see the lines above."));
        p.timers.stop();
        p.listeners.stopStations();
        p.service.StartService(ServiceMode::Stop);
        p.transactions.stopRetrying();
        return 1;
    }
    p.service.PurgeTransaction();

    QObject::connect(&p.shutdown, &ShutdownSignals::shutdownRequested, QCoreApplication::instance(),
                     [](int) { QCoreApplication::quit(); });
    (void)p.log.WriteEventLog(QStringLiteral("Running; stop with Ctrl+C or SIGTERM."));
    QCoreApplication::exec();

    // Listeners first (each waits for its requests in flight), then the cache and the engine.
    p.timers.stop();
    p.listeners.stopStations();
    p.service.StartService(ServiceMode::Stop);
    p.transactions.stopRetrying();
    return 0;
}

} // namespace tavo

#include "HeadlessServer.h"

#include <QCoreApplication>
#include <QStringList>

#include "DataModule.h"
#include "DiscoveryListener.h"
#include "EventLog.h"
#include "LogReporter.h"
#include "ServerParts.h"
#include "ShutdownSignals.h"
#include "TerminalListener.h"

namespace tavo {

struct HeadlessServer::Parts {
    Parts(DataModule& data, EventLog& eventLog, const ServerOptions& options)
        : dialogs(eventLog),
          // Nobody watches a headless start, so its window pauses are left out.
          server(data.storage(), eventLog, dialogs, ServiceOptions{options.localIp, options.ports, 0, 0})
    {
    }

    LogReporter dialogs;
    ServerParts server;
    ShutdownSignals shutdown;
};

HeadlessServer::HeadlessServer(DataModule& data, EventLog& log, ServerOptions options)
    : m_parts(std::make_unique<Parts>(data, log, options)), m_ports(options.ports)
{
}

HeadlessServer::~HeadlessServer() = default;

int HeadlessServer::run()
{
    ServerParts& p = m_parts->server;
    if (!m_parts->shutdown.install()) {
        (void)p.log.WriteEventLog(QStringLiteral("Cannot watch for SIGINT/SIGTERM"));
        return 1;
    }
    p.open();

    // The headless server exists to serve: it starts the service whatever SYSSETTING 5 says.
    if (!p.service.StartService(ServiceMode::Start)) {
        (void)p.log.WriteEventLog(QStringLiteral("The identification service did not start; see the lines above."));
        p.close();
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
        p.close();
        return 1;
    }
    p.service.PurgeTransaction();

    QObject::connect(&m_parts->shutdown, &ShutdownSignals::shutdownRequested, QCoreApplication::instance(),
                     [](int) { QCoreApplication::quit(); });
    (void)p.log.WriteEventLog(QStringLiteral("Running; stop with Ctrl+C or SIGTERM."));
    QCoreApplication::exec();

    // Listeners first (each waits for its requests in flight), then the cache and the engine.
    p.close();
    return 0;
}

} // namespace tavo

/*
 * Owns the handlers and the three listeners. Members are built in declaration order, so each
 * listener is given handlers that already exist. The destructor stops the service listeners first
 * and the station port last.
 */
#include "ServerListeners.h"

#include "DiscoveryListener.h"
#include "StationHandlers.h"
#include "StationListener.h"
#include "TerminalListener.h"

namespace tavo {

ServerListeners::ServerListeners(TerminalContext context, ListenerPorts ports)
    : m_ports(ports),
      m_terminalHandlers(std::make_unique<TerminalHandlers>(context)),
      m_stationHandlers(std::make_unique<StationHandlers>(context)),
      m_terminalListener(std::make_unique<TerminalListener>(*m_terminalHandlers)),
      m_stationListener(std::make_unique<StationListener>(*m_stationHandlers)),
      m_discovery(std::make_unique<DiscoveryListener>(context.clients, context.log, ports.discoveryReply))
{
}

ServerListeners::~ServerListeners()
{
    stopService();
    stopStations();
}

fp::Status ServerListeners::startStations(const QHostAddress& address)
{
    return m_stationListener->start(address, m_ports.station);
}

void ServerListeners::stopStations() { m_stationListener->stop(); }

fp::Status ServerListeners::startService(const QHostAddress& localIp, int maxConnections)
{
    // A limit of 0 or below becomes 1, so the terminal port always runs with a limit.
    m_terminalListener->setMaxConnections(maxConnections > 0 ? maxConnections : 1);
    auto terminals = m_terminalListener->start(localIp, m_ports.terminal);
    // Discovery is started even when the terminal port failed. The terminal error is returned
    // first; the discovery result is returned otherwise.
    auto discovery = m_discovery->start(localIp, m_ports.discovery);
    if (!terminals)
        return terminals;
    return discovery;
}

void ServerListeners::stopService()
{
    m_discovery->stop();
    m_terminalListener->stop();
}

} // namespace tavo

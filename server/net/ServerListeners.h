#pragma once
// The server's three listeners as the service controller drives them: the station port from program
// start to end, the terminal and discovery ports with the service. Stopping the service closes the
// discovery port first and the terminal port second, each waiting for what is in flight, so the
// caller may free the cache as soon as stopService() returns.
#include <QHostAddress>

#include <memory>

#include "TerminalHandlers.h"
#include "core/Result.h"

namespace tavo {

class DiscoveryListener;
class StationHandlers;
class StationListener;
class TerminalListener;

struct ListenerPorts {
    quint16 terminal = 4368;
    quint16 station = 4369;
    quint16 discovery = 4371;
    quint16 discoveryReply = 4371; // the terminals' own port for "OK"
};

class ServerListeners {
public:
    explicit ServerListeners(TerminalContext context, ListenerPorts ports = {});
    ~ServerListeners();
    ServerListeners(const ServerListeners&) = delete;
    ServerListeners& operator=(const ServerListeners&) = delete;

    fp::Status startStations(const QHostAddress& address = QHostAddress::AnyIPv4);
    void stopStations();

    // Terminal port bound to localIp only, at most maxConnections at once (SYSSETTING 2); discovery
    // on the same address. Both are tried; the error names what failed.
    fp::Status startService(const QHostAddress& localIp, int maxConnections);
    void stopService();

    TerminalListener& terminals() { return *m_terminalListener; }
    StationListener& stations() { return *m_stationListener; }
    DiscoveryListener& discovery() { return *m_discovery; }

private:
    ListenerPorts m_ports;
    std::unique_ptr<TerminalHandlers> m_terminalHandlers;
    std::unique_ptr<StationHandlers> m_stationHandlers;
    std::unique_ptr<TerminalListener> m_terminalListener;
    std::unique_ptr<StationListener> m_stationListener;
    std::unique_ptr<DiscoveryListener> m_discovery;
};

} // namespace tavo

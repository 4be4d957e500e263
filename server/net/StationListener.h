#pragma once
// Port 4369: scanner stations, any number at once, each on its own thread, exchanging lines until
// they hang up. Lines are bounded by the decoder; a station silent for longer than the idle timeout
// is let go, so a dead peer does not hold a thread forever.
#include <QHostAddress>

#include "ConnectionListener.h"

namespace tavo {

class StationService;

class StationListener {
public:
    static constexpr quint16 kDefaultPort = 4369;
    static constexpr int kDefaultIdleTimeoutMs = 120000;
    // Far above any site's stations; only there so that a flood of idle connections cannot take
    // every thread of the machine.
    static constexpr int kMaxStations = 256;

    explicit StationListener(StationService& service, int idleTimeoutMs = kDefaultIdleTimeoutMs);

    fp::Status start(const QHostAddress& address = QHostAddress::AnyIPv4, quint16 port = kDefaultPort)
    {
        return m_listener.start(address, port);
    }
    void stop() { m_listener.stop(); }
    bool listening() const { return m_listener.listening(); }
    quint16 port() const { return m_listener.port(); }

private:
    void serve(qintptr descriptor);

    StationService& m_service;
    int m_idleTimeoutMs;
    ConnectionListener m_listener;
};

} // namespace tavo

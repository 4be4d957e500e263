#pragma once
// Port 4368: one request per connection from a registered terminal, read within the bounds of the
// request decoder and a read timeout, answered through the TerminalService, then closed.
#include <QHostAddress>

#include "ConnectionListener.h"

namespace tavo {

class TerminalService;

class TerminalListener {
public:
    static constexpr quint16 kDefaultPort = 4368;
    static constexpr int kDefaultReadTimeoutMs = 10000;

    explicit TerminalListener(TerminalService& service, int readTimeoutMs = kDefaultReadTimeoutMs);

    // SYSSETTING 2; the listener holds at most this many connections at once (1 until told).
    void setMaxConnections(int limit) { m_listener.setMaxConnections(limit); }
    fp::Status start(const QHostAddress& localIp, quint16 port = kDefaultPort) { return m_listener.start(localIp, port); }
    void stop() { m_listener.stop(); }
    bool listening() const { return m_listener.listening(); }
    quint16 port() const { return m_listener.port(); }

private:
    void serve(qintptr descriptor);

    TerminalService& m_service;
    int m_readTimeoutMs;
    ConnectionListener m_listener;
};

} // namespace tavo

#pragma once
// UDP discovery: registered terminals send "REQ" and get "OK" back at their own discovery port,
// whatever port the datagram left from; every datagram of a registered terminal refreshes its
// client row, anyone else is ignored. Datagrams are handled on the listener's own thread.
#include <QHostAddress>

class QUdpSocket;

#include <atomic>
#include <thread>

#include "core/Result.h"

namespace tavo {

class ClientTracker;
class EventLog;

class DiscoveryListener {
public:
    static constexpr quint16 kDefaultPort = 4371;

    // replyPort: where terminals listen for the answer (their own 4371).
    DiscoveryListener(ClientTracker& clients, EventLog& log, quint16 replyPort = kDefaultPort);
    ~DiscoveryListener();
    DiscoveryListener(const DiscoveryListener&) = delete;
    DiscoveryListener& operator=(const DiscoveryListener&) = delete;

    // Binds and starts listening; the error tells why the port could not be taken.
    fp::Status start(const QHostAddress& address, quint16 port = kDefaultPort);
    // Stops and waits until the datagram in hand (if any) is done.
    void stop();
    bool active() const { return m_thread.joinable(); }
    // The port actually bound (useful when started on port 0).
    quint16 port() const { return m_port; }

private:
    void handle(const QByteArray& data, const QHostAddress& sender, QUdpSocket& socket);

    ClientTracker& m_clients;
    EventLog& m_log;
    quint16 m_replyPort;
    std::atomic<bool> m_stop{false};
    std::atomic<quint16> m_port{0};
    std::thread m_thread;
};

} // namespace tavo

#pragma once
// A TCP listener whose accepts run on a thread of its own and whose every accepted connection is
// served on a thread of its own, so that a slow search never holds up the next accept. Beyond the
// connection limit a peer gets the busy reply and is closed at once. stop() refuses new peers first
// and then waits for the connections in flight: whatever they use stays valid until it returns.
#include <QHostAddress>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "core/Result.h"

namespace tavo {

// The busy reply of a full listener: a numeric code and a text, as line-oriented servers answer.
inline constexpr char kBusyReply[] = "300 Too many connections.\r\n";

class ConnectionListener {
public:
    // serve(descriptor) runs on the connection's own thread and owns the descriptor.
    using Serve = std::function<void(qintptr descriptor)>;
    // admit(peer address) runs on the accept thread before a connection takes a slot; false closes it at
    // once. It must answer from memory: the accept thread waits for it.
    using Admit = std::function<bool(const QString& peerIp)>;

    explicit ConnectionListener(Serve serve);
    ~ConnectionListener();
    ConnectionListener(const ConnectionListener&) = delete;
    ConnectionListener& operator=(const ConnectionListener&) = delete;

    void setAdmission(Admit admit) { m_admit = std::move(admit); }
    // 0 = no limit.
    void setMaxConnections(int limit) { m_maxConnections = limit; }
    int maxConnections() const { return m_maxConnections; }
    int activeConnections() const;

    fp::Status start(const QHostAddress& address, quint16 port);
    // The port actually bound (useful when started on port 0).
    quint16 port() const { return m_port; }
    bool listening() const { return m_thread.joinable(); }
    // No new connection is accepted after this starts; returns once every connection has ended.
    void stop();
    // stop() has begun: connections waiting for a peer end now.
    bool stopping() const { return m_stop; }

private:
    void accepted(qintptr descriptor);
    void busy(qintptr descriptor);

    Serve m_serve;
    Admit m_admit;
    std::atomic<int> m_maxConnections{0};
    std::atomic<bool> m_stop{false};
    std::atomic<quint16> m_port{0};
    std::thread m_thread;

    mutable std::mutex m_mutex;
    std::condition_variable m_idle;
    int m_active = 0;
};

} // namespace tavo

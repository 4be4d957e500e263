/*
 * Runs a QTcpServer on a thread of its own, waking every 100 ms to notice stop(). Each accepted
 * descriptor first passes the optional admission check. It then takes a slot in m_active under
 * m_mutex and is served on a detached thread. When serving ends, that thread releases the slot and
 * signals m_idle. stop() joins the accept thread first and then waits on m_idle until m_active is
 * zero.
 */
#include "ConnectionListener.h"

#include "PeerAddress.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <unistd.h>

#include <future>
#include <system_error>

namespace tavo {

namespace {

constexpr int kAcceptPollMs = 100;

// Overriding incomingConnection hands each descriptor over raw, so no QTcpSocket is created on the
// accept thread.
class AcceptServer final : public QTcpServer {
public:
    explicit AcceptServer(std::function<void(qintptr)> onAccept) : m_onAccept(std::move(onAccept)) {}

protected:
    void incomingConnection(qintptr descriptor) override { m_onAccept(descriptor); }

private:
    std::function<void(qintptr)> m_onAccept;
};

} // namespace

ConnectionListener::ConnectionListener(Serve serve) : m_serve(std::move(serve)) {}

ConnectionListener::~ConnectionListener() { stop(); }

int ConnectionListener::activeConnections() const
{
    std::lock_guard lock(m_mutex);
    return m_active;
}

fp::Status ConnectionListener::start(const QHostAddress& address, quint16 port)
{
    if (m_thread.joinable())
        return fp::makeError(fp::ErrorCode::InvalidArgument, "the listener is already active");
    m_stop = false;
    std::promise<QString> bound;
    auto boundResult = bound.get_future();
    // start() blocks on the future below until the thread has called set_value, so the promise
    // captured by reference is never used after start() returns.
    m_thread = std::thread([this, address, port, &bound] {
        // The server object belongs to the thread that waits on it.
        AcceptServer server([this](qintptr descriptor) { accepted(descriptor); });
        if (!server.listen(address, port)) {
            bound.set_value(server.errorString());
            return;
        }
        // The port is stored before set_value, so port() is already right when start() returns,
        // including after a start on port 0.
        m_port = server.serverPort();
        bound.set_value({});
        while (!m_stop)
            server.waitForNewConnection(kAcceptPollMs);
        server.close();
    });
    const QString failure = boundResult.get();
    if (!failure.isEmpty()) {
        // After a failed listen the thread has already returned, so this join ends at once and
        // listening() stays false.
        m_thread.join();
        return fp::makeError(fp::ErrorCode::IoError, address.toString().toStdString() + ":" + std::to_string(port)
                                                         + ": " + failure.toStdString());
    }
    return fp::Ok{};
}

void ConnectionListener::stop()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return m_active == 0; });
}

void ConnectionListener::accepted(qintptr descriptor)
{
    if (m_admit && !m_admit(peerIpv4(descriptor))) {
        ::close(int(descriptor));
        return;
    }
    bool full = false;
    {
        std::lock_guard lock(m_mutex);
        const int limit = m_maxConnections;
        // For example, with a limit of 3 and three active connections the fourth peer gets the
        // busy reply. With a limit of 0 the listener is never full.
        full = limit > 0 && m_active >= limit;
        if (!full)
            ++m_active;
    }
    if (full) {
        busy(descriptor);
        return;
    }
    // The slot was counted before the thread exists, so when creating the thread fails, the slot
    // is given back before the busy reply.
    try {
        std::thread([this, descriptor] {
            m_serve(descriptor);
            std::lock_guard lock(m_mutex);
            --m_active;
            m_idle.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        // Out of threads: this peer is told the server is busy rather than the server going down.
        {
            std::lock_guard lock(m_mutex);
            --m_active;
            m_idle.notify_all();
        }
        busy(descriptor);
    }
}

void ConnectionListener::busy(qintptr descriptor)
{
    QTcpSocket socket;
    if (!socket.setSocketDescriptor(descriptor))
        return;
    // The busy reply runs on the accept thread and can hold it for up to one second to write plus
    // one second to disconnect.
    socket.write(kBusyReply);
    socket.waitForBytesWritten(1000);
    socket.disconnectFromHost();
    if (socket.state() != QAbstractSocket::UnconnectedState)
        socket.waitForDisconnected(1000);
}

} // namespace tavo

/*
 * Blocking request/reply client over a QTcpSocket. open binds an optional source address,
 * connects, and starts a single deadline. send and waitForData both spend from that deadline, so
 * open must come first. The Endpoint is held by reference and must outlive the connection.
 */
#include "ClientConnection.h"

#include <algorithm>

namespace tavo::terminal {

ClientConnection::ClientConnection(const Endpoint& endpoint)
    : m_endpoint(endpoint),
      m_target((endpoint.server.toString() + ":" + QString::number(endpoint.port)).toStdString())
{
}

fp::Error ClientConnection::networkError(const std::string& what) const
{
    return fp::makeError(fp::ErrorCode::IoError, what + ": " + m_socket.errorString().toStdString());
}

fp::Status ClientConnection::open()
{
    // A null `from` skips binding. Port 0 lets the system pick the local port.
    if (!m_endpoint.from.isNull() && !m_socket.bind(m_endpoint.from, 0))
        return networkError("cannot use source address " + m_endpoint.from.toString().toStdString());
    m_socket.connectToHost(m_endpoint.server, m_endpoint.port);
    if (!m_socket.waitForConnected(m_endpoint.timeoutMs))
        return networkError("cannot reach " + m_target);
    // The deadline starts only after connecting, so connection time and reply time are each
    // bounded by timeoutMs separately.
    m_deadline = QDeadlineTimer(m_endpoint.timeoutMs);
    return fp::Ok{};
}

fp::Status ClientConnection::send(const char* data, std::size_t size)
{
    qint64 written = 0;
    while (written < static_cast<qint64>(size)) {
        const qint64 n = m_socket.write(data + written, static_cast<qint64>(size) - written);
        if (n < 0)
            return networkError("sending to " + m_target);
        written += n;
    }
    // After write() queues everything, this blocks until the socket has flushed, waiting at least
    // 1 ms even once the deadline is gone.
    while (m_socket.bytesToWrite() > 0)
        if (!m_socket.waitForBytesWritten(static_cast<int>(std::max<qint64>(1, m_deadline.remainingTime()))))
            return networkError("sending to " + m_target);
    return fp::Ok{};
}

ClientConnection::Wait ClientConnection::waitForData()
{
    while (true) {
        if (m_socket.bytesAvailable() > 0)
            return Wait::Data;
        if (m_deadline.hasExpired())
            return Wait::TimedOut;
        // A failed wait is not final: data that slipped in is still returned. A dropped or closed
        // peer ends it, and anything else loops until the deadline check.
        if (!m_socket.waitForReadyRead(static_cast<int>(std::max<qint64>(1, m_deadline.remainingTime())))) {
            if (m_socket.bytesAvailable() > 0)
                return Wait::Data;
            if (m_socket.state() != QAbstractSocket::ConnectedState
                || m_socket.error() == QAbstractSocket::RemoteHostClosedError)
                return Wait::Closed;
        }
    }
}

void ClientConnection::close()
{
    m_socket.disconnectFromHost();
    if (m_socket.state() != QAbstractSocket::UnconnectedState)
        m_socket.waitForDisconnected(1000);
}

} // namespace tavo::terminal

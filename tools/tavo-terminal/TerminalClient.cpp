#include "TerminalClient.h"

#include "TerminalReplyDecoder.h"

#include <QDeadlineTimer>
#include <QTcpSocket>

namespace tavo::terminal {

namespace {
fp::Error networkError(const QString& what, const QTcpSocket& socket)
{
    return fp::makeError(fp::ErrorCode::IoError, (what + ": " + socket.errorString()).toStdString());
}
} // namespace

fp::Result<std::vector<std::uint8_t>> TerminalClient::exchange(const std::vector<std::uint8_t>& request) const
{
    QTcpSocket socket;
    if (!m_endpoint.from.isNull() && !socket.bind(m_endpoint.from, 0))
        return networkError("cannot use source address " + m_endpoint.from.toString(), socket);
    const QString target = m_endpoint.server.toString() + ":" + QString::number(m_endpoint.port);
    socket.connectToHost(m_endpoint.server, m_endpoint.port);
    if (!socket.waitForConnected(m_endpoint.timeoutMs))
        return networkError("cannot reach " + target, socket);

    QDeadlineTimer deadline(m_endpoint.timeoutMs);
    const char* data = reinterpret_cast<const char*>(request.data());
    qint64 written = 0;
    while (written < static_cast<qint64>(request.size())) {
        const qint64 n = socket.write(data + written, static_cast<qint64>(request.size()) - written);
        if (n < 0)
            return networkError("sending to " + target, socket);
        written += n;
    }
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime())))
            return networkError("sending to " + target, socket);

    protocol::TerminalReplyDecoder decoder;
    std::size_t received = 0;
    QByteArray head; // the first bytes, to tell the busy line from a broken reply
    while (true) {
        const QByteArray chunk = socket.readAll();
        if (!chunk.isEmpty()) {
            received += static_cast<std::size_t>(chunk.size());
            if (head.size() < 64)
                head += chunk.left(64 - head.size());
            if (head.startsWith(QByteArray::fromRawData(protocol::kBusyReplyCode.data(),
                                                         qsizetype(protocol::kBusyReplyCode.size())))) {
                const QByteArray line = head.left(head.indexOf('\r') < 0 ? head.size() : head.indexOf('\r'));
                return fp::makeError(fp::ErrorCode::IoError, "server " + target.toStdString() + " is busy: " +
                                                                 line.toStdString());
            }
            const auto r = decoder.feed(
                std::span(reinterpret_cast<const std::uint8_t*>(chunk.constData()), static_cast<std::size_t>(chunk.size())));
            if (r.status == protocol::ParseStatus::Complete)
                return decoder.body();
            if (protocol::isError(r.status))
                return fp::makeError(fp::ErrorCode::CorruptData,
                                     "reply from " + target.toStdString() + ": " + std::string(protocol::describe(r.status)));
            continue;
        }
        if (deadline.hasExpired())
            return fp::makeError(fp::ErrorCode::IoError, "no reply from " + target.toStdString() + " in time");
        if (!socket.waitForReadyRead(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())))) {
            if (socket.bytesAvailable() > 0)
                continue;
            if (socket.state() != QAbstractSocket::ConnectedState || socket.error() == QAbstractSocket::RemoteHostClosedError) {
                if (received == 0)
                    return fp::makeError(fp::ErrorCode::CorruptData,
                                         "server " + target.toStdString() + " closed the connection without a reply");
                return fp::makeError(fp::ErrorCode::IoError,
                                     "server " + target.toStdString() + " closed the connection mid-reply");
            }
            if (deadline.hasExpired())
                return fp::makeError(fp::ErrorCode::IoError, "no reply from " + target.toStdString() + " in time");
        }
    }
}

} // namespace tavo::terminal

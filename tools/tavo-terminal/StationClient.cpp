#include "StationClient.h"

#include "StationCodec.h"

#include <QDeadlineTimer>
#include <QTcpSocket>

namespace tavo::terminal {

fp::Result<std::vector<std::string>> StationClient::exchange(int command, const std::string& requestBytes) const
{
    QTcpSocket socket;
    const auto fail = [&](const QString& what) {
        return fp::makeError(fp::ErrorCode::IoError, (what + ": " + socket.errorString()).toStdString());
    };
    if (!m_endpoint.from.isNull() && !socket.bind(m_endpoint.from, 0))
        return fail("cannot use source address " + m_endpoint.from.toString());
    const QString target = m_endpoint.server.toString() + ":" + QString::number(m_endpoint.port);
    socket.connectToHost(m_endpoint.server, m_endpoint.port);
    if (!socket.waitForConnected(m_endpoint.timeoutMs))
        return fail("cannot reach " + target);

    QDeadlineTimer deadline(m_endpoint.timeoutMs);
    socket.write(requestBytes.data(), static_cast<qint64>(requestBytes.size()));
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(static_cast<int>(std::max<qint64>(1, deadline.remainingTime()))))
            return fail("sending to " + target);

    protocol::StationReplyDecoder decoder(command);
    while (decoder.status() == protocol::ParseStatus::NeedMore) {
        const QByteArray chunk = socket.readAll();
        if (!chunk.isEmpty()) {
            const auto r = decoder.feed(std::string_view(chunk.constData(), static_cast<std::size_t>(chunk.size())));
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
            if (socket.state() != QAbstractSocket::ConnectedState)
                return fp::makeError(fp::ErrorCode::CorruptData,
                                     "server " + target.toStdString() + " closed the connection without a full reply");
        }
    }
    socket.disconnectFromHost();
    if (socket.state() != QAbstractSocket::UnconnectedState)
        socket.waitForDisconnected(1000);
    return decoder.lines();
}

} // namespace tavo::terminal

#include "TerminalInfoClient.h"

#include <QDeadlineTimer>
#include <QTcpSocket>

namespace tavo::terminal {

fp::Result<protocol::TerminalInfo> askTerminalInfo(const Endpoint& endpoint)
{
    QTcpSocket socket;
    const std::string target = (endpoint.server.toString() + ":" + QString::number(endpoint.port)).toStdString();
    const auto fail = [&](const std::string& what) {
        return fp::makeError(fp::ErrorCode::IoError, what + ": " + socket.errorString().toStdString());
    };
    if (!endpoint.from.isNull() && !socket.bind(endpoint.from, 0))
        return fail("cannot use source address " + endpoint.from.toString().toStdString());
    socket.connectToHost(endpoint.server, endpoint.port);
    if (!socket.waitForConnected(endpoint.timeoutMs))
        return fail("cannot reach " + target);
    const std::string request = protocol::encodeTerminalInfoRequest();
    socket.write(request.data(), static_cast<qint64>(request.size()));

    QDeadlineTimer deadline(endpoint.timeoutMs);
    protocol::TerminalInfoDecoder decoder;
    while (decoder.status() == protocol::ParseStatus::NeedMore) {
        const QByteArray chunk = socket.readAll();
        if (!chunk.isEmpty()) {
            decoder.feed(std::string_view(chunk.constData(), static_cast<std::size_t>(chunk.size())));
            continue;
        }
        if (deadline.hasExpired())
            return fp::makeError(fp::ErrorCode::IoError, "no answer from " + target + " in time");
        if (!socket.waitForReadyRead(static_cast<int>(std::max<qint64>(1, deadline.remainingTime()))) &&
            socket.bytesAvailable() == 0 && socket.state() != QAbstractSocket::ConnectedState)
            return fp::makeError(fp::ErrorCode::CorruptData, "terminal " + target + " closed before a full answer");
    }
    if (decoder.status() != protocol::ParseStatus::Complete) {
        const std::string reason = decoder.refusal().empty() ? std::string(protocol::describe(decoder.status()))
                                                             : "refused: " + decoder.refusal();
        return fp::makeError(fp::ErrorCode::CorruptData, "answer from " + target + ": " + reason);
    }
    return decoder.info();
}

} // namespace tavo::terminal

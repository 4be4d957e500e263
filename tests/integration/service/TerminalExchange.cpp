#include "TerminalExchange.h"

#include <QHostAddress>
#include <QTcpSocket>

#include "TerminalMessages.h"
#include "TerminalReplyDecoder.h"

namespace tavo::test {

int identifyOnce(quint16 port, const std::vector<std::uint8_t>& request)
{
    QTcpSocket socket;
    if (!socket.bind(QHostAddress(QStringLiteral("127.0.0.2")), 0))
        return -1;
    socket.connectToHost(QHostAddress(QStringLiteral("127.0.0.1")), port);
    if (!socket.waitForConnected(5000))
        return -1;
    socket.write(reinterpret_cast<const char*>(request.data()), qint64(request.size()));
    QByteArray reply;
    while (socket.waitForReadyRead(15000) || socket.bytesAvailable() > 0) {
        reply += socket.readAll();
        if (reply.size() >= 4 + qsizetype(protocol::kIdentityRecordSize))
            break;
    }
    if (reply.size() < 4 + qsizetype(protocol::kIdentityRecordSize))
        return -1;
    const auto* body = reinterpret_cast<const std::uint8_t*>(reply.constData()) + 4;
    auto record = protocol::parseIdentityRecord({body, protocol::kIdentityRecordSize});
    return record ? record->userId : -1;
}

} // namespace tavo::test

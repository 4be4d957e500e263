#include "TerminalListener.h"

#include <QDeadlineTimer>
#include <QTcpSocket>

#include <string_view>

#include "PeerAddress.h"
#include "TerminalMessages.h"
#include "TerminalRequestDecoder.h"
#include "TerminalService.h"

namespace tavo {

namespace {
// Terminals and the simulator tell a full server by the code at the start of the busy reply.
static_assert(std::string_view(kBusyReply).starts_with(protocol::kBusyReplyCode));
constexpr qint64 kReadChunk = 64 * 1024;
constexpr int kWriteTimeoutMs = 10000;
} // namespace

TerminalListener::TerminalListener(TerminalService& service, int readTimeoutMs)
    : m_service(service), m_readTimeoutMs(readTimeoutMs),
      m_listener([this](qintptr descriptor) { serve(descriptor); })
{
    m_listener.setMaxConnections(1);
    m_listener.setAdmission([this](const QString& peer) {
        if (m_service.listed(peer))
            return true;
        m_service.refused(peer, QStringLiteral("not a registered terminal of this server"));
        return false;
    });
}

void TerminalListener::serve(qintptr descriptor)
{
    QTcpSocket socket;
    if (!socket.setSocketDescriptor(descriptor))
        return;
    // Qt buffers what the peer sends; bounded, a fast sender waits for us instead of filling memory.
    socket.setReadBufferSize(kReadChunk);
    const QString peer = peerIpv4(socket);
    if (!m_service.admits(peer)) {
        m_service.refused(peer, QStringLiteral("not a registered terminal of this server"));
        socket.abort();
        return;
    }
    protocol::TerminalRequestDecoder decoder;
    protocol::ParseResult parsed;
    // One deadline for the whole request, not for each read: a byte now and then holds no slot for long.
    const QDeadlineTimer deadline(m_readTimeoutMs);
    while (parsed.status == protocol::ParseStatus::NeedMore) {
        if (socket.bytesAvailable() == 0
            && (deadline.hasExpired() || !socket.waitForReadyRead(int(deadline.remainingTime())))) {
            // A peer that hung up mid-request needs no word; one that stalls is named.
            if (socket.state() == QAbstractSocket::ConnectedState)
                m_service.refused(peer, QStringLiteral("no request within the read timeout"));
            socket.abort();
            return;
        }
        const QByteArray chunk = socket.read(kReadChunk);
        parsed = decoder.feed({reinterpret_cast<const std::uint8_t*>(chunk.constData()), size_t(chunk.size())});
    }
    if (parsed.status != protocol::ParseStatus::Complete) {
        // Length 0 or below is the terminals' own way to give up: closed without a word, as they expect.
        if (parsed.status != protocol::ParseStatus::LengthNotPositive)
            m_service.refused(peer, QString::fromLatin1(protocol::describe(parsed.status).data(),
                                                        qsizetype(protocol::describe(parsed.status).size())));
        socket.abort();
        return;
    }
    const auto reply = m_service.handle(decoder.request(), peer);
    if (reply) {
        socket.write(reinterpret_cast<const char*>(reply->data()), qint64(reply->size()));
        while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(kWriteTimeoutMs)) {
        }
    }
    // The terminal has its answer; what is only recorded (the transaction) comes after it.
    m_service.replied(peer);
    socket.disconnectFromHost();
    if (socket.state() != QAbstractSocket::UnconnectedState)
        socket.waitForDisconnected(kWriteTimeoutMs);
}

} // namespace tavo

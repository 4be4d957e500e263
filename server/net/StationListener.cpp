#include "StationListener.h"

#include <QDeadlineTimer>
#include <QTcpSocket>

#include <algorithm>

#include "PeerAddress.h"
#include "StationRequestDecoder.h"
#include "StationService.h"

namespace tavo {

namespace {

constexpr qint64 kReadChunk = 64 * 1024;
constexpr int kWriteTimeoutMs = 10000;
constexpr qint64 kStopCheckMs = 100;

enum class Exchange { Continue, End };

} // namespace

StationListener::StationListener(StationService& service, int idleTimeoutMs)
    : m_service(service), m_idleTimeoutMs(idleTimeoutMs), m_listener([this](qintptr descriptor) { serve(descriptor); })
{
    m_listener.setMaxConnections(kMaxStations);
}

void StationListener::serve(qintptr descriptor)
{
    QTcpSocket socket;
    if (!socket.setSocketDescriptor(descriptor))
        return;
    // Qt buffers what the peer sends; bounded, a fast sender waits for us instead of filling memory.
    socket.setReadBufferSize(kReadChunk);
    const QString peer = peerIpv4(socket);
    if (!m_service.connected(peer)) {
        socket.abort();
        return;
    }
    protocol::StationRequestDecoder decoder;
    QByteArray pending;
    bool open = true;
    // One limit for each exchange, from its start to its whole request: a byte now and then does not
    // keep a station's thread forever.
    QDeadlineTimer exchange(m_idleTimeoutMs);
    while (open) {
        if (socket.bytesAvailable() == 0) {
            // Waits in short steps: a stop closes a waiting station at once rather than after its limit.
            while (!m_listener.stopping() && !exchange.hasExpired()
                   && socket.state() == QAbstractSocket::ConnectedState
                   && !socket.waitForReadyRead(int(std::min<qint64>(exchange.remainingTime(), kStopCheckMs)))) {
            }
            if (socket.bytesAvailable() == 0) {
                if (socket.state() == QAbstractSocket::ConnectedState && !m_listener.stopping())
                    m_service.dropped(peer, QStringLiteral("silent beyond the idle timeout"));
                break;
            }
        }
        pending += socket.read(kReadChunk);
        while (open && !pending.isEmpty()) {
            const auto parsed = decoder.feed(
                std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(pending.constData()), size_t(pending.size())));
            pending.remove(0, qsizetype(parsed.consumed));
            if (parsed.status == protocol::ParseStatus::NeedMore)
                break;
            if (parsed.status != protocol::ParseStatus::Complete) {
                // A command that is no number ends the connection as stations expect; anything
                // else (an endless line) is a peer to be named.
                if (parsed.status != protocol::ParseStatus::NotANumber) {
                    const auto why = protocol::describe(parsed.status);
                    m_service.dropped(peer, QString::fromLatin1(why.data(), qsizetype(why.size())));
                }
                open = false;
                break;
            }
            const auto reply = m_service.handle(decoder.request(), peer);
            decoder.next();
            exchange.setRemainingTime(m_idleTimeoutMs);
            if (!reply) {
                open = false;
                break;
            }
            if (!reply->empty()) {
                socket.write(reply->data(), qint64(reply->size()));
                while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(kWriteTimeoutMs)) {
                }
            }
            m_service.replied(peer);
        }
    }
    socket.disconnectFromHost();
    if (socket.state() != QAbstractSocket::UnconnectedState)
        socket.waitForDisconnected(kWriteTimeoutMs);
    m_service.disconnected(peer);
}

} // namespace tavo

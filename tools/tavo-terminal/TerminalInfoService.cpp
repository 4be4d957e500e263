/*
 * Serves the terminal-information protocol over a QTcpServer. Each accepted socket gets a line
 * decoder, a done flag and a finish step that runs at most once. That step writes either the info
 * reply or an error line, disconnects, and emits served once the socket is unconnected. A
 * per-socket timer ends connections that send no complete line in time.
 */
#include "TerminalInfoService.h"

#include "LineDecoder.h"

#include <QTcpSocket>
#include <QTimer>

#include <memory>

namespace tavo::terminal {

TerminalInfoService::TerminalInfoService(protocol::TerminalInfo info, int timeoutMs, QObject* parent)
    : QObject(parent), m_info(std::move(info)), m_timeoutMs(timeoutMs)
{
    connect(&m_server, &QTcpServer::newConnection, this, &TerminalInfoService::accept);
}

bool TerminalInfoService::listen(const QHostAddress& address, quint16 port) { return m_server.listen(address, port); }

void TerminalInfoService::accept()
{
    // Drains every pending connection, as one newConnection signal can stand for several sockets.
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        const QString peer = socket->peerAddress().toString();
        // Held by shared pointers so the decoder and flag outlive this loop iteration and are
        // shared by the read handler, the timer and finish.
        auto lines = std::make_shared<protocol::LineDecoder>(protocol::kMaxTerminalInfoLine);
        auto done = std::make_shared<bool>(false);
        // The done flag makes a late line or the timer after an answer a no-op. An empty reply,
        // from the timeout, just disconnects and reports not answered.
        const auto finish = [this, socket, peer, done](const std::string& reply, bool answered) {
            if (*done)
                return;
            *done = true;
            if (!reply.empty()) {
                socket->write(reply.data(), static_cast<qint64>(reply.size()));
                socket->flush();
            }
            // Reported once the answer is out, so that a caller that stops on it loses nothing.
            if (socket->state() == QAbstractSocket::UnconnectedState) {
                emit served(peer, answered);
                return;
            }
            connect(socket, &QTcpSocket::disconnected, this, [this, peer, answered] { emit served(peer, answered); });
            socket->disconnectFromHost();
        };
        // The socket deletes itself on disconnect, so it is never deleted while this service still
        // has a handler running on it.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, lines, finish] {
            const QByteArray bytes = socket->readAll();
            const auto r = lines->feed(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
            // Bytes without a full line yet wait for the next readyRead or the timeout.
            if (r.status == protocol::ParseStatus::NeedMore)
                return;
            // Any status other than NeedMore or Complete is answered as an over-long line.
            if (r.status != protocol::ParseStatus::Complete) {
                finish(protocol::encodeTerminalInfoError("request line too long"), false);
                return;
            }
            if (protocol::isTerminalInfoRequest(lines->takeLine()))
                finish(protocol::encodeTerminalInfoReply(m_info), true);
            else
                finish(protocol::encodeTerminalInfoError("unknown request"), false);
        });
        // The socket is the timer's context, so the timeout is dropped if the socket is destroyed
        // first.
        QTimer::singleShot(m_timeoutMs, socket, [finish] { finish({}, false); });
    }
}

} // namespace tavo::terminal

/*
 * Runs a UDP receive loop on a thread of its own. start gets the bind result back through a
 * promise, the loop polls the stop flag between short waits, and handle admits only IPv4 senders
 * on the terminal list, refreshes their CLIENT row and answers heartbeats at m_replyPort.
 */
#include "DiscoveryListener.h"

#include <QNetworkDatagram>
#include <QUdpSocket>

#include <future>

#include "ClientTracker.h"
#include "Discovery.h"
#include "EventLog.h"

namespace tavo {

namespace {
// How long the listener thread may sleep before it notices a stop.
constexpr int kPollMs = 100;
// A "REQ" is three bytes; anything much bigger is not a terminal talking.
constexpr qint64 kMaxDatagram = 512;
} // namespace

DiscoveryListener::DiscoveryListener(ClientTracker& clients, EventLog& log, quint16 replyPort)
    : m_clients(clients), m_log(log), m_replyPort(replyPort)
{
}

DiscoveryListener::~DiscoveryListener() { stop(); }

fp::Status DiscoveryListener::start(const QHostAddress& address, quint16 port)
{
    // Refused rather than assigning over m_thread: move-assigning to a joinable std::thread calls
    // std::terminate.
    if (m_thread.joinable())
        return fp::makeError(fp::ErrorCode::InvalidArgument, "the discovery listener is already active");
    m_stop = false;
    std::promise<QString> bound;
    auto boundResult = bound.get_future();
    // The socket lives and dies on the listener thread that uses it.
    m_thread = std::thread([this, address, port, &bound] {
        QUdpSocket socket;
        if (!socket.bind(address, port)) {
            bound.set_value(socket.errorString());
            return;
        }
        m_port = socket.localPort();
        bound.set_value({});
        while (!m_stop) {
            if (!socket.hasPendingDatagrams() && !socket.waitForReadyRead(kPollMs))
                continue;
            while (socket.hasPendingDatagrams()) {
                const QNetworkDatagram datagram = socket.receiveDatagram(kMaxDatagram);
                if (datagram.isValid())
                    handle(datagram.data(), datagram.senderAddress(), socket);
            }
        }
    });
    // Blocks until the thread has bound or failed; an empty text means bound.
    const QString failure = boundResult.get();
    if (!failure.isEmpty()) {
        // The thread has already returned after reporting the failure, so this join does not wait.
        m_thread.join();
        return fp::makeError(fp::ErrorCode::IoError, "UDP port " + std::to_string(port) + ": " + failure.toStdString());
    }
    return fp::Ok{};
}

void DiscoveryListener::stop()
{
    m_stop = true;
    // The loop checks the flag after each wait of at most kPollMs, so the join ends within about
    // that time plus the datagram in hand.
    if (m_thread.joinable())
        m_thread.join();
}

void DiscoveryListener::handle(const QByteArray& data, const QHostAddress& sender, QUdpSocket& socket)
{
    bool isV4 = false;
    // toIPv4Address also unwraps IPv4-mapped IPv6 senders; any other IPv6 sender leaves isV4 false
    // and is dropped.
    const QString ip = QHostAddress(sender.toIPv4Address(&isV4)).toString();
    if (!isV4 || !m_clients.isValidTerminal(ip))
        return;
    m_clients.TouchClient(ip);
    m_log.WriteStatusLine(QStringLiteral("Receive From  : ") + ip);
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(data.constData()), size_t(data.size()));
    if (protocol::classifyDatagram(bytes) != protocol::DatagramKind::Heartbeat)
        return;
    const auto reply = protocol::kHeartbeatReply;
    socket.writeDatagram(reply.data(), qint64(reply.size()), QHostAddress(ip), m_replyPort);
    m_log.WriteStatusLine(QStringLiteral("Reply To           : ") + ip);
}

} // namespace tavo

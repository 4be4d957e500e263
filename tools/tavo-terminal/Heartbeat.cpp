/*
 * Sends numbered UDP heartbeats from a bound local port and waits for replies between them. Each
 * round sends the payload, collects any datagrams until the next send is due, reports the event,
 * and sleeps out the rest of the interval. Count 0 means the loop never ends, so only an error or
 * the process stopping ends it.
 */
#include "Heartbeat.h"

#include "Discovery.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QThread>
#include <QUdpSocket>

namespace tavo::terminal {

fp::Status runHeartbeats(const HeartbeatOptions& options, const std::function<void(const HeartbeatEvent&)>& report)
{
    QUdpSocket socket;
    // With no `from`, the socket binds to loopback rather than any address.
    const QHostAddress local = options.endpoint.from.isNull() ? QHostAddress(QHostAddress::LocalHost) : options.endpoint.from;
    if (!socket.bind(local, options.localPort))
        return fp::makeError(fp::ErrorCode::IoError, ("cannot bind " + local.toString() + ":" +
                                                      QString::number(options.localPort) + ": " + socket.errorString())
                                                         .toStdString());
    const QByteArray payload = QByteArray::fromStdString(options.payload);
    for (int sequence = 1; options.count == 0 || sequence <= options.count; ++sequence) {
        // Started before sending, so the interval runs from send to send however long the reply
        // takes.
        QDeadlineTimer next(options.intervalMs);
        QElapsedTimer sent;
        sent.start();
        // A short write counts as a failure, because a datagram is sent whole or not at all.
        if (socket.writeDatagram(payload, options.endpoint.server, options.endpoint.port) != payload.size())
            return fp::makeError(fp::ErrorCode::IoError, ("cannot send to " + options.endpoint.server.toString() + ": " +
                                                          socket.errorString())
                                                             .toStdString());
        HeartbeatEvent event;
        event.sequence = sequence;
        // Wait for the answer until the next heartbeat is due; the last one waits the timeout.
        QDeadlineTimer wait(options.count != 0 && sequence == options.count ? options.endpoint.timeoutMs
                                                                            : options.intervalMs);
        while (!event.answered && !wait.hasExpired()) {
            // On a timeout, continue goes back to the expiry check, which ends the wait.
            if (!socket.hasPendingDatagrams() &&
                !socket.waitForReadyRead(static_cast<int>(std::max<qint64>(1, wait.remainingTime()))))
                continue;
            // Drains every queued datagram. Only the last is kept, and all count as the answer.
            while (socket.hasPendingDatagrams()) {
                const QNetworkDatagram datagram = socket.receiveDatagram();
                event.answered = true;
                event.reply = datagram.data();
                event.replyFrom = datagram.senderAddress().toString() + ":" + QString::number(datagram.senderPort());
                // Time from just before the send, in milliseconds.
                event.replyMs = static_cast<double>(sent.nsecsElapsed()) / 1e6;
            }
        }
        report(event);
        if (options.count != 0 && sequence == options.count)
            break;
        // Reply handling can use up the whole interval, so the sleep is skipped when nothing
        // remains.
        const qint64 rest = next.remainingTime();
        if (rest > 0)
            QThread::msleep(static_cast<unsigned long>(rest));
    }
    return fp::Ok{};
}

} // namespace tavo::terminal

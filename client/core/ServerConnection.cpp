/*
 * Keeps one TCP socket to the server and runs connects and request/reply exchanges on it, each
 * reporting through a stored callback. A connect takes a literal address, or the first IPv4
 * address the system resolver gives, into connectToAddress. That step wires the socket signals and
 * arms the shared single-shot timer. An exchange rewires the socket for one reply and feeds its
 * bytes to a StationReplyDecoder until it completes or fails. finishConnect and finishExchange
 * move the pending callback out before calling it, so each reports at most once. m_generation
 * rises on every disconnect, and deferred lambdas holding an older value do nothing.
 */
#include "ServerConnection.h"

#include "LoopbackGuard.h"
#include "StationCodec.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

namespace tavo::client {
namespace {

// Empty or "NULL" in any case, after trimming, means no bind, so " null " counts as well.
bool anyAddress(const QString& bind)
{
    const QString trimmed = bind.trimmed();
    return trimmed.isEmpty() || trimmed.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0;
}

// All network failures become IoError with the text as message, so callers see one error code for
// them all.
fp::Error networkError(const QString& what)
{
    return fp::makeError(fp::ErrorCode::IoError, what.toStdString());
}

} // namespace

ServerConnection::ServerConnection(QObject* parent) : QObject(parent), m_timer(new QTimer(this))
{
    // One timer serves both the connect deadline and the reply deadline, restarted for each.
    m_timer->setSingleShot(true);
}

ServerConnection::~ServerConnection()
{
    // The callbacks are cleared before the abort, so any error signal the abort raises finds
    // nothing to report to.
    m_connectDone = {};
    m_replyDone = {};
    if (m_socket)
        m_socket->abort();
}

void ServerConnection::setTimeouts(int connectMs, int replyMs)
{
    m_connectTimeoutMs = connectMs;
    m_replyTimeoutMs = replyMs;
}

bool ServerConnection::isConnected() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

void ServerConnection::disconnectFromServer()
{
    m_timer->stop();
    // Raising the generation voids every deferred lambda and host lookup that captured the old
    // value.
    ++m_generation;
    if (m_socket) {
        // Signals are cut before the abort so its error signal does not reach the handlers of the
        // old socket.
        m_socket->disconnect(this);
        m_socket->abort();
        m_socket->deleteLater();
        m_socket = nullptr;
    }
    // A call still waiting hears that it has lost its connection.
    if (auto done = std::exchange(m_connectDone, {}))
        done(false);
    // Each pending callback is moved out before it runs, so one that at once starts a new connect
    // or exchange finds its slot free.
    if (auto done = std::exchange(m_replyDone, {}))
        done(networkError(QStringLiteral("connection closed")));
}

void ServerConnection::connectTo(const QString& host, quint16 port, const QString& bindAddress, ConnectDone done)
{
    // Every connect first drops the old socket, so a call still pending on it reports failure
    // before the new attempt starts.
    disconnectFromServer();
    const QHostAddress literal(host.trimmed());
    if (!literal.isNull()) {
        connectToAddress(literal.toString(), port, bindAddress, std::move(done));
        return;
    }
    // A host name: the system resolver, as any program would; the address is checked like a typed one.
    const quint64 generation = m_generation;
    // Stored now so that a disconnect during the lookup still reports false through it.
    m_connectDone = std::move(done);
    QHostInfo::lookupHost(host.trimmed(), this, [this, generation, port, bindAddress](const QHostInfo& info) {
        // A newer connect or a disconnect since the lookup began has already answered this
        // callback, so the lookup's result is dropped.
        if (generation != m_generation)
            return;
        for (const QHostAddress& address : info.addresses()) {
            if (address.protocol() == QAbstractSocket::IPv4Protocol) {
                // Only the first IPv4 address is tried; a name with no IPv4 address reports false.
                connectToAddress(address.toString(), port, bindAddress, std::exchange(m_connectDone, {}));
                return;
            }
        }
        finishConnect(false);
    });
}

void ServerConnection::connectToAddress(const QString& address, quint16 port, const QString& bindAddress,
                                        ConnectDone done)
{
    const QHostAddress target(address);
    // Under the loopback-only switch a non-loopback target ends the program here.
    guardContact(target, "a connection");
    m_connectDone = std::move(done);
    auto* socket = new QTcpSocket(this);
    m_socket = socket;
    // A failed bind reports false on the next event-loop turn, never inside this call, and only if
    // no newer connect took over meanwhile.
    if (!anyAddress(bindAddress) && !socket->bind(QHostAddress(bindAddress.trimmed()), 0)) {
        QTimer::singleShot(0, this, [this, generation = m_generation] {
            if (generation == m_generation)
                finishConnect(false);
        });
        return;
    }
    connect(socket, &QTcpSocket::connected, this, [this] { finishConnect(true); });
    // The handler checks which callback is pending: a connect gets false, a reply wait gets an
    // IoError with the socket's text.
    connect(socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        if (m_connectDone)
            finishConnect(false);
        else if (m_replyDone)
            finishExchange(networkError(m_socket ? m_socket->errorString() : QStringLiteral("connection lost")));
    });
    // The timer's earlier timeout handler is removed first, so handlers do not pile up across
    // reconnects.
    m_timer->disconnect();
    connect(m_timer, &QTimer::timeout, this, [this] {
        if (m_connectDone) {
            if (m_socket)
                m_socket->abort();
            finishConnect(false);
        } else if (m_replyDone) {
            finishExchange(networkError(QStringLiteral("no reply from the server in time")));
        }
    });
    // The connect deadline is kConnectTimeoutMs (5000 ms) unless setTimeouts changed it; on expiry
    // the socket is aborted and done gets false.
    m_timer->start(m_connectTimeoutMs);
    socket->connectToHost(target, port);
}

void ServerConnection::finishConnect(bool connected)
{
    m_timer->stop();
    // A true from the connected signal is checked once more against the socket's state before it
    // is reported.
    if (auto done = std::exchange(m_connectDone, {}))
        done(connected && isConnected());
}

void ServerConnection::exchange(int command, const std::string& request, ReplyDone done)
{
    // With no connection, or with an exchange already waiting, the call is refused on the next
    // event-loop turn rather than queued.
    if (!isConnected() || m_replyDone) {
        QTimer::singleShot(0, this, [done = std::move(done)] { done(networkError(QStringLiteral("not connected"))); });
        return;
    }
    m_replyDone = std::move(done);
    // Shared with the readyRead handler, which keeps it alive and feeds it each chunk.
    auto decoder = std::make_shared<protocol::StationReplyDecoder>(command);
    const quint64 generation = m_generation;
    QTcpSocket* socket = m_socket;
    // Drops every connection from the socket to this object, including the connect-phase handlers
    // and those of an earlier exchange, so only this exchange's handlers react.
    socket->disconnect(this, nullptr);
    auto onData = [this, socket, decoder, generation] {
        if (generation != m_generation || !m_replyDone)
            return;
        // A reply may arrive in several chunks. Each is fed in turn, and the lines are taken only
        // once the decoder reports Complete.
        const QByteArray chunk = socket->readAll();
        const auto result = decoder->feed(std::string_view(chunk.constData(), std::size_t(chunk.size())));
        if (protocol::isError(result.status)) {
            finishExchange(networkError(QString::fromLatin1(protocol::describe(result.status).data())));
        } else if (decoder->status() == protocol::ParseStatus::Complete) {
            QStringList lines;
            for (const std::string& line : decoder->lines())
                lines << QString::fromLatin1(line.data(), qsizetype(line.size()));
            finishExchange(lines);
        }
    };
    connect(socket, &QTcpSocket::readyRead, this, onData);
    connect(socket, &QTcpSocket::disconnected, this, [this, generation] {
        if (generation == m_generation && m_replyDone)
            finishExchange(networkError(QStringLiteral("the server closed the connection without a reply")));
    });
    connect(socket, &QTcpSocket::errorOccurred, this, [this, generation](QAbstractSocket::SocketError) {
        if (generation == m_generation && m_replyDone)
            finishExchange(networkError(m_socket ? m_socket->errorString() : QStringLiteral("connection lost")));
    });
    // The deadline starts before the write. The timeout handler set in connectToAddress reports it
    // as an IoError, since m_replyDone is now set.
    m_timer->start(m_replyTimeoutMs);
    // A short write counts as a failure and is reported on the next turn.
    if (socket->write(request.data(), qint64(request.size())) != qint64(request.size())) {
        QTimer::singleShot(0, this, [this, generation] {
            if (generation == m_generation && m_replyDone)
                finishExchange(networkError(QStringLiteral("the request could not be sent")));
        });
        return;
    }
    // Some commands carry no reply lines at all.
    if (decoder->status() == protocol::ParseStatus::Complete) {
        // Deferred so done still runs only after exchange has returned, here with an empty list.
        QTimer::singleShot(0, this, [this, generation] {
            if (generation == m_generation && m_replyDone)
                finishExchange(QStringList{});
        });
    }
}

void ServerConnection::finishExchange(fp::Result<QStringList> result)
{
    // Stops whichever deadline is running.
    m_timer->stop();
    if (auto done = std::exchange(m_replyDone, {}))
        done(std::move(result));
}

} // namespace tavo::client

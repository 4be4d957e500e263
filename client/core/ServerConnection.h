#pragma once
// The station's one TCP connection to the identification server. It is re-made before every
// exchange (the server may have restarted in between) and left open afterwards. Everything is
// asynchronous: the window thread never waits on the network; each call reports once, later.
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <string>

#include "core/Result.h"

class QTcpSocket;
class QTimer;

namespace tavo::client {

inline constexpr int kConnectTimeoutMs = 5000;
// The server answers within a second even with a large zone; this only ends a connection gone silent.
inline constexpr int kReplyTimeoutMs = 15000;

class ServerConnection : public QObject {
    Q_OBJECT
public:
    using ConnectDone = std::function<void(bool connected)>;
    using ReplyDone = std::function<void(fp::Result<QStringList> lines)>;

    explicit ServerConnection(QObject* parent = nullptr);
    ~ServerConnection() override;

    // Drops the current connection (errors ignored) and connects to host (an address, or a name the
    // system resolves) from bindAddress ("" or "NULL": any), within kConnectTimeoutMs.
    void connectTo(const QString& host, quint16 port, const QString& bindAddress, ConnectDone done);
    bool isConnected() const;
    // A connect or an exchange is under way.
    bool busy() const { return bool(m_connectDone) || bool(m_replyDone); }
    // Writes one request and collects the reply lines of its command; an error when the connection
    // breaks, the reply is malformed or does not come in time.
    void exchange(int command, const std::string& request, ReplyDone done);
    void disconnectFromServer();

    void setTimeouts(int connectMs, int replyMs);

private:
    void connectToAddress(const QString& address, quint16 port, const QString& bindAddress, ConnectDone done);
    void finishConnect(bool connected);
    void finishExchange(fp::Result<QStringList> result);

    QPointer<QTcpSocket> m_socket;
    QTimer* m_timer;
    ConnectDone m_connectDone;
    ReplyDone m_replyDone;
    int m_connectTimeoutMs = kConnectTimeoutMs;
    int m_replyTimeoutMs = kReplyTimeoutMs;
    quint64 m_generation = 0; // calls that outlive a newer connect are ignored
};

} // namespace tavo::client

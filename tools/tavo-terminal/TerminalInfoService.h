#pragma once
// The terminal-information service a real terminal offers on TCP 4370: one "INFO 1" line in,
// serial number, firmware version and product model out, then the connection is closed. Peers
// that send something else get "ERR" and are closed; a peer that sends nothing is dropped after
// the timeout, and a line past the protocol's limit ends the connection.
#include "TerminalInfo.h"

#include <QHostAddress>
#include <QObject>
#include <QTcpServer>

namespace tavo::terminal {

class TerminalInfoService : public QObject {
    Q_OBJECT
public:
    TerminalInfoService(protocol::TerminalInfo info, int timeoutMs, QObject* parent = nullptr);

    bool listen(const QHostAddress& address, quint16 port);
    QString errorString() const { return m_server.errorString(); }
    quint16 port() const { return m_server.serverPort(); }

signals:
    // After each connection is dealt with; `answered` when it got the information.
    void served(const QString& peer, bool answered);

private:
    void accept();

    protocol::TerminalInfo m_info;
    int m_timeoutMs;
    QTcpServer m_server;
};

} // namespace tavo::terminal

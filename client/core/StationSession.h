#pragma once
// The station's link to its server: the reconnect every operation makes first, the status-bar texts,
// the enabled flag of the verify and register commands, and the hidden log of what was done.
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

#include "ClientSettings.h"
#include "HostResolver.h"
#include "Prompt.h"
#include "ServerConnection.h"

namespace tavo::client {

class StationSession : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(bool connected)>;
    using Reply = ServerConnection::ReplyDone;

    StationSession(ClientSettings& settings, Prompt& prompt, QObject* parent = nullptr);

    ClientSettings& settings() { return m_settings; }
    Prompt& prompt() { return m_prompt; }
    ServerConnection& connection() { return m_connection; }
    HostResolver& resolver() { return m_resolver; }

    // `ConnectToServer` of the main window: the settings as saved (name mode asks the configured name
    // server first), a fresh connection, the status panel; "Not Connected to TAVO Server." on failure.
    void ConnectToServer(Done done);
    // The settings dialog's connect: no message, but the enabled flag follows the result.
    void connectForSettings(const QString& host, const QString& port, Done done);
    // One exchange on the connection just made.
    void exchange(int command, const std::string& request, Reply done);

    // `EnableControl`.
    void EnableControl(bool enabled);
    bool controlsEnabled() const { return m_enabled; }

    // Status panels 0 (connection), 1 (duration) and 2 (engine version).
    QString connectionText() const { return m_connectionText; }
    QString durationText() const { return m_durationText; }
    QString engineText() const { return m_engineText; }
    void setStartTime(const QDateTime& start) { m_start = start; }
    // The once-a-second tick: with the commands enabled, the duration and the engine version.
    void tick(const QDateTime& now, const QString& engineVersion);

    // Lines "yyyy-mm-dd hh:mm:ss  " + text, kept but not shown.
    void log(const QString& text);
    const QStringList& logLines() const { return m_log; }

signals:
    void statusChanged();
    void controlsEnabledChanged(bool enabled);
    void busyChanged(bool busy);

private:
    void setConnectionText(const QString& text);
    void connectHost(const QString& host, quint16 port, const QString& bind, Done done);

    ClientSettings& m_settings;
    Prompt& m_prompt;
    ServerConnection m_connection;
    HostResolver m_resolver;
    bool m_enabled = false;
    QDateTime m_start = QDateTime::currentDateTime();
    QString m_connectionText;
    QString m_durationText;
    QString m_engineText;
    QStringList m_log;
};

// "hh:mm:ss" of the time between two moments (hours go on past 24).
QString formatDuration(qint64 seconds);
// Port text to a port number; 0 when it is none.
quint16 portNumber(const QString& text);

} // namespace tavo::client

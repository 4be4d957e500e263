/*
 * Tracks the station's link to its server and the status-bar state. ConnectToServer reads the
 * saved settings, resolves the host through HostResolver in name mode, and connects through
 * connectHost, which sets the connection panel on success. Failures reset the panel and show an
 * error prompt. busyChanged is raised around each network step. tick refreshes the duration and
 * engine panels only while the controls are enabled.
 */
#include "StationSession.h"

#include "ClientTexts.h"

namespace tavo::client {

QString formatDuration(qint64 seconds)
{
    // A negative span prints as 00:00:00.
    if (seconds < 0)
        seconds = 0;
    // For example 3725 s gives 3725/3600 = 1, 3725/60 % 60 = 2 and 3725 % 60 = 5, so "01:02:05";
    // hours do not wrap, so 90000 s gives "25:00:00".
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

quint16 portNumber(const QString& text)
{
    bool ok = false;
    const uint port = text.trimmed().toUInt(&ok);
    // For example " 8080 " gives 8080, while "0", "70000", "" or "abc" give 0.
    return ok && port > 0 && port <= 65535 ? quint16(port) : 0;
}

StationSession::StationSession(ClientSettings& settings, Prompt& prompt, QObject* parent)
    : QObject(parent), m_settings(settings), m_prompt(prompt), m_connection(this), m_resolver(this),
      m_connectionText(QString::fromLatin1(kNotConnectedPanel))
{
}

void StationSession::log(const QString& text)
{
    // Each entry is stamped with the local time at the moment it is logged.
    m_log << QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) + QStringLiteral("  ") + text;
}

void StationSession::setConnectionText(const QString& text)
{
    m_connectionText = text;
    emit statusChanged();
}

void StationSession::EnableControl(bool enabled)
{
    m_enabled = enabled;
    emit controlsEnabledChanged(enabled);
}

void StationSession::tick(const QDateTime& now, const QString& engineVersion)
{
    // While the controls are disabled, the duration and engine panels keep their last texts.
    if (!m_enabled)
        return;
    m_durationText = QString::fromLatin1(kDurationPanel) + formatDuration(m_start.secsTo(now));
    m_engineText = QString::fromLatin1(kEnginePanel) + engineVersion;
    emit statusChanged();
}

void StationSession::ConnectToServer(Done done)
{
    log(QStringLiteral("Start Connect "));
    const ServerSettings settings = m_settings.read();
    const quint16 port = portNumber(settings.port);
    // On failure the panel is reset and the message shown. On success connectHost has already set
    // the panel. done runs in both cases, after "End Connect" is logged.
    auto finish = [this, done = std::move(done)](bool connected, const QString& failure) {
        if (!connected) {
            setConnectionText(QString::fromLatin1(kNotConnectedPanel));
            m_prompt.show(PromptKind::Error, failure);
        }
        log(QStringLiteral("End Connect "));
        done(connected);
    };
    const QString notConnected = QString::fromLatin1(kNotConnected);
    if (settings.addressMode()) {
        connectHost(settings.ip, port, settings.bind,
                    [finish = std::move(finish), notConnected](bool connected) { finish(connected, notConnected); });
        return;
    }
    // In name mode busy is raised for the lookup as well, and lowered before connectHost raises it
    // again.
    emit busyChanged(true);
    m_resolver.GetIP(settings.ip, settings.dns,
                     [this, port, bind = settings.bind, finish = std::move(finish),
                      notConnected](const QString& address, const QString& error) mutable {
                         emit busyChanged(false);
                         if (address.isEmpty()) {
                             // No address for the name: the operation is abandoned, and the user told why.
                             log(QStringLiteral("Resolve Failed : ") + error);
                             // The user sees the resolver's own error text here rather than the
                             // generic not-connected message.
                             finish(false, error);
                             return;
                         }
                         connectHost(address, port, bind, [finish = std::move(finish), notConnected](bool connected) {
                             finish(connected, notConnected);
                         });
                     });
}

void StationSession::connectHost(const QString& host, quint16 port, const QString& bind, Done done)
{
    emit busyChanged(true);
    // connectTo drops any earlier connection first, so every operation starts on a fresh socket.
    m_connection.connectTo(host, port, bind, [this, host, done = std::move(done)](bool connected) {
        emit busyChanged(false);
        // The panel shows the host as passed in, which in name mode is the resolved address.
        if (connected)
            setConnectionText(QString::fromLatin1(kConnectedPanel) + host);
        done(connected);
    });
}

void StationSession::connectForSettings(const QString& host, const QString& port, Done done)
{
    // bind comes from the saved settings, while host and port come from the dialog's boxes.
    connectHost(host, portNumber(port), m_settings.read().bind, [this, done = std::move(done)](bool connected) {
        if (!connected)
            setConnectionText(QString::fromLatin1(kNotConnectedPanel));
        // The verify and register commands follow the result: a failed connect disables them.
        EnableControl(connected);
        done(connected);
    });
}

void StationSession::exchange(int command, const std::string& request, Reply done)
{
    // Busy is raised for the exchange and lowered before done runs.
    emit busyChanged(true);
    m_connection.exchange(command, request, [this, done = std::move(done)](fp::Result<QStringList> lines) {
        emit busyChanged(false);
        done(std::move(lines));
    });
}

} // namespace tavo::client

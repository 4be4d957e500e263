/*
 * Backs the server-settings dialog: it loads the saved fields, checks and saves edits, and tests a
 * connection with them. Saving writes through ClientSettings and then connects through
 * StationSession. Testing uses the session's ServerConnection directly; in name mode HostResolver
 * first turns the name into an address.
 */
#include "SettingModel.h"

namespace tavo::client {

SettingModel::SettingModel(StationSession& session, QObject* parent) : QObject(parent), m_session(session) {}

void SettingModel::RetrieveServerSetting()
{
    const ServerSettings saved = m_session.settings().read();
    // Only these four fields are loaded; addressMode comes from the saved type.
    ip = saved.ip;
    port = saved.port;
    dns = saved.dns;
    addressMode = saved.addressMode();
}

SettingModel::Field SettingModel::accept(std::function<void(bool closed)> done)
{
    Prompt& prompt = m_session.prompt();
    // Checks run in the order ip, port, dns. The first blank field is reported and returned for
    // focus, and nothing is saved; a blank port and a blank DNS give Field::Port.
    if (ip.isEmpty()) {
        prompt.show(PromptKind::Error, QStringLiteral("Server IP not be blank!"));
        return Field::Ip;
    }
    if (port.isEmpty()) {
        prompt.show(PromptKind::Error, QStringLiteral("Port not be blank!"));
        return Field::Port;
    }
    // The DNS box is required only in name mode.
    if (!addressMode && dns.isEmpty()) {
        prompt.show(PromptKind::Error, QStringLiteral("DNS not be blank!"));
        return Field::Dns;
    }
    // The saved settings are read first, so fields the dialog does not edit, such as bind, are
    // written back unchanged.
    ServerSettings settings = m_session.settings().read();
    settings.ip = ip;
    settings.port = port;
    settings.dns = dns;
    settings.type = QString::fromLatin1(addressMode ? kAddressModeType : kNameModeType);
    if (auto written = m_session.settings().write(settings); !written.ok()) {
        // Not saved: say so and keep the dialog open with what was typed.
        prompt.show(PromptKind::Error, QStringLiteral("Setup Failed : ") + QString::fromStdString(written.error().message));
        return Field::Ip;
    }
    prompt.show(PromptKind::Information, QStringLiteral("Setup is completed !"));
    // done always gets true, whatever the connect result; that result only sets the enabled flag
    // inside connectForSettings.
    m_session.connectForSettings(ip, port, [done = std::move(done)](bool) {
        if (done)
            done(true);
    });
    return Field::None;
}

void SettingModel::test(std::function<void(bool ok)> done)
{
    auto report = [this, done = std::move(done)](bool connected) {
        m_session.prompt().show(PromptKind::Information,
                                connected ? QStringLiteral("Connection OK") : QStringLiteral("Connection Failed!"));
        if (done)
            done(connected);
    };
    const QString bind = m_session.settings().read().bind;
    const quint16 portValue = portNumber(port);
    if (addressMode) {
        m_session.connection().connectTo(ip, portValue, bind, std::move(report));
        return;
    }
    // In name mode the ip box holds the host name, asked of the server in the dns box; no address
    // reports "Connection Failed!" without connecting.
    m_session.resolver().GetIP(ip, dns, [this, portValue, bind, report = std::move(report)](const QString& address,
                                                                                         const QString&) mutable {
        if (address.isEmpty()) {
            report(false);
            return;
        }
        m_session.connection().connectTo(address, portValue, bind, std::move(report));
    });
}

} // namespace tavo::client

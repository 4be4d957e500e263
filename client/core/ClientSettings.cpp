/*
 * Keeps the station's server settings (IP, port, DNS, type and bind address) as named values in
 * one section of a SettingsStore folder, by default under the user's config location. Every read
 * or write opens the store at kRoot through OpenStore, which closes it on scope exit, early
 * returns included. exist checks only that the section's file is non-empty.
 */
#include "ClientSettings.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace tavo::client {
namespace {

const QString kRoot = QStringLiteral("SOFTWARE");

// Opens the store and closes it again whatever happens in between.
class OpenStore {
public:
    // m_store is declared first, so it is built before RegOpen runs on it. The destructor closes
    // the store even when opening failed.
    explicit OpenStore(const QString& folder) : m_store(folder), m_opened(m_store.RegOpen(kRoot)) {}
    ~OpenStore() { m_store.RegClose(); }
    SettingsStore* operator->() { return &m_store; }
    const fp::Status& opened() const { return m_opened; }

private:
    SettingsStore m_store;
    fp::Status m_opened;
};

} // namespace

// An empty folder selects defaultFolder.
ClientSettings::ClientSettings(QString folder) : m_folder(folder.isEmpty() ? defaultFolder() : std::move(folder)) {}

QString ClientSettings::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/')
           + QLatin1String(kSettingsKey);
}

QString ClientSettings::file() const
{
    return SettingsStore(m_folder).sectionFile(QLatin1String(kSettingsKey));
}

bool ClientSettings::exist() const
{
    // A missing file has size 0, so exist is false for it too.
    return QFileInfo(file()).size() > 0;
}

ServerSettings ClientSettings::read() const
{
    ServerSettings settings;
    OpenStore store(m_folder);
    // If the store cannot be opened, the defaults of ServerSettings come back with no error.
    if (!store.opened().ok())
        return settings;
    const QString key = QLatin1String(kSettingsKey);
    // Each value falls back to its current default when it is absent.
    settings.ip = store->RegRead(key, QStringLiteral("IP"), settings.ip);
    settings.port = store->RegRead(key, QStringLiteral("PORT"), settings.port);
    settings.dns = store->RegRead(key, QStringLiteral("DNS"), settings.dns);
    settings.type = store->RegRead(key, QStringLiteral("TYPE"), settings.type);
    settings.bind = store->RegRead(key, QStringLiteral("BIND"), settings.bind);
    // A non-empty m_stationAddress overrides the stored bind address.
    if (!m_stationAddress.isEmpty())
        settings.bind = m_stationAddress;
    return settings;
}

fp::Status ClientSettings::write(const ServerSettings& settings) const
{
    OpenStore store(m_folder);
    if (!store.opened().ok())
        return store.opened();
    const QString key = QLatin1String(kSettingsKey);
    // BIND is not written here, only by writeAll.
    const std::initializer_list<std::pair<QString, QString>> values{{QStringLiteral("IP"), settings.ip},
                                                                    {QStringLiteral("PORT"), settings.port},
                                                                    {QStringLiteral("DNS"), settings.dns},
                                                                    {QStringLiteral("TYPE"), settings.type}};
    for (const auto& [name, value] : values) {
        // Writing stops at the first failure. Values written before it stay written.
        if (auto written = store->RegWrite(key, name, value); !written.ok())
            return written;
    }
    return fp::Ok{};
}

fp::Status ClientSettings::writeAll(const ServerSettings& settings) const
{
    if (auto written = write(settings); !written.ok())
        return written;
    // The store is opened a second time for BIND. If that write fails, the four values from write
    // remain.
    OpenStore store(m_folder);
    if (!store.opened().ok())
        return store.opened();
    return store->RegWrite(QLatin1String(kSettingsKey), QStringLiteral("BIND"), settings.bind);
}

} // namespace tavo::client

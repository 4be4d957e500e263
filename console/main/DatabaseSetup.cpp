/*
 * Reads, checks, tries and saves the database settings without widgets. storedPort and
 * storedSettingsWork open the store on kSettingsKey and close it again within the same call.
 * Connection tests build a Database of their own and close it before returning. storedSettingsWork
 * decides at start whether the setup window is needed, RetrieveDBSetting fills the window,
 * Validation and ConnectToDB back its buttons, and store writes the result.
 */
#include "DatabaseSetup.h"

#include "Database.h"
#include "SettingsStore.h"

namespace tavo::console {
namespace {

const QString kSection = QString::fromLatin1(kSettingsSection);

} // namespace

int DatabaseSetup::storedPort() const
{
    // 3306 is the default when the store cannot be opened or DBPort is missing, not a number, or
    // outside 1..65535; for example "70000" or "abc" give 3306, while "5432" gives 5432.
    int port = 3306;
    if (m_store.RegOpen(QString::fromLatin1(kSettingsKey))) {
        bool ok = false;
        const int stored = m_store.RegRead(kSection, QStringLiteral("DBPort")).toInt(&ok);
        if (ok && stored > 0 && stored < 65536)
            port = stored;
        m_store.RegClose();
    }
    return port;
}

DbSettings DatabaseSetup::presets() const
{
    return DbSettings{QStringLiteral("LOCALHOST"), QStringLiteral("TAVO"), QStringLiteral("TAVO"), QString(),
                      storedPort()};
}

DbSettings DatabaseSetup::RetrieveDBSetting() const
{
    auto stored = loadDbSettings(m_store);
    // Any load failure falls back to the presets, which still carry the stored port.
    return stored ? *stored : presets();
}

bool DatabaseSetup::storedSettingsWork() const
{
    // Settings that load are judged by a real connection attempt alone; if that attempt fails, no
    // fallback is tried.
    if (auto stored = loadDbSettings(m_store))
        return !ConnectToDB(*stored).has_value();
    // Nothing usable stored. With nothing at all stored, the configured default password is tried
    // with the "NULL" values, as the stored settings read then.
    if (!m_store.RegOpen(QString::fromLatin1(kSettingsKey)))
        return false;
    const QString null = QStringLiteral("NULL");
    DbSettings settings{m_store.RegRead(kSection, QStringLiteral("DBServer")),
                        m_store.RegRead(kSection, QStringLiteral("DBName")),
                        m_store.RegRead(kSection, QStringLiteral("DBUserName")),
                        m_store.RegRead(kSection, QString::fromLatin1(kDefaultPasswordSetting), QString()), 3306};
    // All four values must read as "NULL"; if any one of them was saved, this path returns false
    // without trying a connection.
    const bool nothingStored = settings.server == null && settings.name == null && settings.user == null
                               && m_store.RegRead(kSection, QStringLiteral("DBPassword")) == null;
    m_store.RegClose();
    // The port is read after RegClose because storedPort opens and closes the store itself.
    settings.port = storedPort();
    // An empty default password also gives false, so no connection is attempted with a blank
    // password.
    return nothingStored && !settings.password.isEmpty() && !ConnectToDB(settings).has_value();
}

std::optional<InputProblem> DatabaseSetup::Validation(const DbSettings& settings)
{
    // Fields are checked in box order, so only the first blank one is reported and focused; the
    // password is allowed to be empty.
    if (settings.server.isEmpty())
        return InputProblem{QStringLiteral("DataBase Server can not be blank!"), Server};
    if (settings.name.isEmpty())
        return InputProblem{QStringLiteral("DataBase Name can not be blank!"), Name};
    if (settings.user.isEmpty())
        return InputProblem{QStringLiteral("DataBase Username can not be blank!"), User};
    return std::nullopt;
}

std::optional<QString> DatabaseSetup::ConnectToDB(const DbSettings& settings)
{
    // A connection of its own, gone again when this returns.
    Database testConnection(settings);
    std::optional<QString> failure;
    {
        // The inner scope drops the result of connection() before closeThisThread closes the
        // connection.
        auto opened = testConnection.connection();
        if (!opened)
            failure = QString::fromStdString(opened.error().message);
    }
    testConnection.closeThisThread();
    return failure;
}

std::optional<QString> DatabaseSetup::store(const DbSettings& settings)
{
    if (auto saved = saveDbSettings(m_store, settings); !saved)
        return QString::fromStdString(saved.error().message);
    return std::nullopt;
}

} // namespace tavo::console

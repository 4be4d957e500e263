/*
 * Reads and writes the database settings through the settings store, unscrambling the password on
 * load and scrambling it on save. It also builds the connection text with either the real password
 * or a mask. Load and save both open the store key first and close it again before returning, once
 * it has opened.
 */
#include "DbSettings.h"

#include "PasswordScrambler.h"
#include "SettingsStore.h"

namespace tavo {
namespace {

const QString kSection = QString::fromLatin1(kSettingsSection);

// The plain and masked texts both come from here, so they differ only in the PASSWORD field; e.g.
// server "db1" and port 3306 give "...SERVER=db1;PORT=3306;...".
QString buildConnectionString(const DbSettings& s, const QString& passwordText)
{
    return QStringLiteral("Provider=MSDASQL.1;Persist Security Info=False;Extended Properties=")
        + QLatin1Char('"') + QStringLiteral("DRIVER={MySQL ODBC 3.51 Driver};SERVER=") + s.server
        + QStringLiteral(";PORT=") + QString::number(s.port) + QStringLiteral(";DATABASE=") + s.name
        + QStringLiteral(";USER=") + s.user + QStringLiteral(";") + QStringLiteral("PASSWORD=") + passwordText
        + QStringLiteral(";OPTION=3") + QLatin1Char('"');
}

} // namespace

fp::Result<DbSettings> loadDbSettings(SettingsStore& store)
{
    if (auto opened = store.RegOpen(QString::fromLatin1(kSettingsKey)); !opened)
        return opened.error();
    DbSettings s;
    s.server = store.RegRead(kSection, QStringLiteral("DBServer"));
    s.name = store.RegRead(kSection, QStringLiteral("DBName"));
    s.user = store.RegRead(kSection, QStringLiteral("DBUserName"));
    const QString scrambled = store.RegRead(kSection, QStringLiteral("DBPassword"));
    const QString port = store.RegRead(kSection, QStringLiteral("DBPort"));
    // The store is closed before the password is checked, so an unusable password does not leave
    // it open.
    store.RegClose();

    auto password = UnscramblePassword(scrambled);
    if (!password)
        return fp::makeError(fp::ErrorCode::CorruptData, "stored database password is unusable: " + password.error().message);
    s.password = *password;
    bool ok = false;
    const int portValue = port.toInt(&ok);
    // A missing, non-numeric or out-of-range port keeps the default 3306; "0" and "70000" are both
    // ignored.
    if (ok && portValue > 0 && portValue < 65536)
        s.port = portValue;
    return s;
}

fp::Status saveDbSettings(SettingsStore& store, const DbSettings& s)
{
    if (auto opened = store.RegOpen(QString::fromLatin1(kSettingsKey)); !opened)
        return opened;
    fp::Status status = fp::Ok{};
    // Once a write fails, every later write is skipped and the first failure is what gets
    // returned.
    const auto write = [&](const char* name, const QString& value) {
        if (status)
            status = store.RegWrite(kSection, QString::fromLatin1(name), value);
    };
    write("DBServer", s.server);
    write("DBName", s.name);
    write("DBUserName", s.user);
    write("DBPassword", ScramblePassword(s.password));
    if (status) {
        // The default port is stored as the absence of DBPort, so a later load yields 3306 either
        // way.
        status = s.port == 3306 ? store.RegDelete(kSection, QStringLiteral("DBPort"))
                                : store.RegWrite(kSection, QStringLiteral("DBPort"), QString::number(s.port));
    }
    // Closed whether or not a write failed.
    store.RegClose();
    return status;
}

QString ConnectionString(const DbSettings& settings)
{
    return buildConnectionString(settings, settings.password);
}

QString maskedConnectionString(const DbSettings& settings)
{
    return buildConnectionString(settings, QStringLiteral("****"));
}

} // namespace tavo

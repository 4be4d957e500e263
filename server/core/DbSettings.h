#pragma once
// The database settings of the server as kept in the settings store (section "TAVO") and the
// connection text built from them. The password only ever leaves here inside the driver options;
// everything meant for eyes or logs masks it.
#include <QString>

#include "core/Result.h"

namespace tavo {

class SettingsStore;

struct DbSettings {
    QString server;   // "DBServer"
    QString name;     // "DBName"
    QString user;     // "DBUserName"
    QString password; // plain; stored scrambled as "DBPassword"
    int port = 3306;  // fixed by custom; "DBPort" overrides it for a non-standard instance
    // Not stored: how long one read or write on the connection, and one row-lock wait, may take before
    // the statement fails. A database that stops answering then fails the request instead of hanging
    // every thread; the lock wait ends first, so that it is told apart from a lost connection.
    int ioTimeoutSeconds = 30;
    int lockWaitSeconds = 10;
};

inline constexpr char kSettingsKey[] = "SOFTWARE";
inline constexpr char kSettingsSection[] = "TAVO";

// Reads the four values (and the optional port). A password that is not a scrambled text is an
// error value: the stored settings are unusable and must be entered again.
fp::Result<DbSettings> loadDbSettings(SettingsStore& store);
fp::Status saveDbSettings(SettingsStore& store, const DbSettings& settings);

// The connection text as it has always been shown and logged, with the password in clear: only for
// comparison in tests and for the driver. Use maskedConnectionString for anything people see.
QString ConnectionString(const DbSettings& settings);
QString maskedConnectionString(const DbSettings& settings);

} // namespace tavo

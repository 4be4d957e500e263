#pragma once
// The database settings as the setup window handles them, without widgets: the presets, reading and
// writing the stored values, the input checks and a connection of its own to try settings (the
// program's shared connection is never touched). The port comes from the stored settings (3306
// unless "DBPort" says otherwise).
#include <QString>

#include <optional>

#include "DbSettings.h"
#include "PasswordRules.h"

namespace tavo {
class SettingsStore;
}

namespace tavo::console {

class DatabaseSetup {
public:
    enum Field { Server = 0, Name = 1, User = 2, Password = 3 };
    // The value that supplies the password tried when nothing at all is stored.
    static constexpr char kDefaultPasswordSetting[] = "DBDefaultPassword";

    explicit DatabaseSetup(SettingsStore& store) : m_store(store) {}

    // LOCALHOST / TAVO / TAVO / empty, with the stored port.
    DbSettings presets() const;
    // RetrieveDBSetting: the stored values, or the presets when they cannot be read (a password that
    // does not unscramble, "NULL" included).
    DbSettings RetrieveDBSetting() const;
    // The stored-settings test when the window is created: true when they connect.
    bool storedSettingsWork() const;

    static std::optional<InputProblem> Validation(const DbSettings& settings);
    // ConnectToDB: nothing on success, else the driver's message.
    static std::optional<QString> ConnectToDB(const DbSettings& settings);
    // Writes the four values (the password scrambled); the error text when the store refused.
    std::optional<QString> store(const DbSettings& settings);

private:
    int storedPort() const;
    SettingsStore& m_store;
};

} // namespace tavo::console

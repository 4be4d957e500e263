#pragma once
// The console password's login check and change, without widgets. The stored value is a salted hash
// (ConsolePassword); what the operator types is trimmed before it is compared or stored.
#include <QString>

#include <optional>

namespace tavo {
class Storage;
}

namespace tavo::console {

// A refused input: the message and which box gets the focus.
struct InputProblem {
    QString message;
    int field = 0;
};

class LoginCheck {
public:
    explicit LoginCheck(Storage& storage) : m_storage(storage) {}
    // Nothing when the password is right; else the message (the focus stays on the password box).
    std::optional<QString> LoginUser(const QString& typed);

private:
    Storage& m_storage;
};

class PasswordChange {
public:
    enum Field { Old = 0, New = 1, ReType = 2 };

    explicit PasswordChange(Storage& storage) : m_storage(storage) {}

    // The checks in order; the first failure is the answer.
    std::optional<InputProblem> Validation(const QString& oldPassword, const QString& newPassword,
                                           const QString& reTyped);
    bool CheckOldPwd(const QString& oldPassword);
    // Stores the new password's hash; on failure the SYSLOG record is written and the box text returned.
    std::optional<QString> store(const QString& newPassword);

private:
    Storage& m_storage;
};

} // namespace tavo::console

/*
 * Checks the console password at login and runs the password change against the salted hash that
 * ConsolePassword loads from and stores in storage. LoginUser and Validation return nothing on
 * success and the message to show otherwise. Validation reads storage, through CheckOldPwd, only
 * after all three boxes have text. store trims and saves the new password, and on failure also
 * writes the reason to SYSLOG.
 */
#include "PasswordRules.h"

#include "ConsolePassword.h"
#include "FailureText.h"
#include "ServiceTexts.h"
#include "SysLog.h"

namespace tavo::console {

std::optional<QString> LoginCheck::LoginUser(const QString& typed)
{
    const QString password = typed.trimmed();
    // Input of only spaces trims to empty and is refused before storage is read.
    if (password.isEmpty())
        return QStringLiteral("Password cannot be blank!");
    auto stored = ConsolePassword::load(m_storage);
    // A password that cannot be checked is refused: no row, no hash, or no database.
    if (!stored)
        return QStringLiteral("Login Failed. ") + QString::fromStdString(stored.error().message);
    if (!ConsolePassword::verify(password, *stored))
        return QStringLiteral("Login Failed. Invalid Password!");
    return std::nullopt;
}

bool PasswordChange::CheckOldPwd(const QString& oldPassword)
{
    // No row 9, no hash in it, or no database: a mismatch.
    auto stored = ConsolePassword::load(m_storage);
    return stored && ConsolePassword::verify(oldPassword.trimmed(), *stored);
}

std::optional<InputProblem> PasswordChange::Validation(const QString& oldPassword, const QString& newPassword,
                                                       const QString& reTyped)
{
    if (oldPassword.trimmed().isEmpty())
        return InputProblem{QStringLiteral("Please fill in Old Password!"), Old};
    if (newPassword.trimmed().isEmpty())
        return InputProblem{QStringLiteral("Please fill in New Password!"), New};
    if (reTyped.trimmed().isEmpty())
        return InputProblem{QStringLiteral("Please fill in Re-Type Password!"), ReType};
    if (!CheckOldPwd(oldPassword))
        return InputProblem{QStringLiteral("Invalid Old Password!"), Old};
    // The comparison is made after trimming, so "abc " and "abc" match; this is the same trimmed
    // form that store saves.
    if (newPassword.trimmed() != reTyped.trimmed())
        return InputProblem{QStringLiteral("Invalid Re-Type Password."), ReType};
    return std::nullopt;
}

std::optional<QString> PasswordChange::store(const QString& newPassword)
{
    auto stored = ConsolePassword::store(m_storage, newPassword.trimmed());
    if (stored)
        return std::nullopt;
    // The failure goes to the system log and also comes back to the caller, built by raisedText,
    // as the text for its message box.
    WriteSysLog(m_storage, QStringLiteral("Change Password Failed. Error:") + failureText(stored.error()));
    return raisedText(QStringLiteral("Change Password Failed.\n\r"), failureParts(stored.error()));
}

} // namespace tavo::console

// Login and password change: the checks, their messages and what ends up stored.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include "ChangePasswordWindow.h"
#include "ConsoleContext.h"
#include "ConsoleFixture.h"
#include "ConsolePassword.h"
#include "EventLog.h"
#include "LoginWindow.h"
#include "MessageBox.h"
#include "RecordingObserver.h"
#include "SettingsStore.h"

namespace tavo::test {
namespace {

using console::MessageBox;

struct LoginCase {
    const char* name;
    bool stored; // row 9 holds the hash of "secret"
    const char* typed;
    const char* message; // "" when the login succeeds
};

class Login : public ConsoleFixture, public ::testing::WithParamInterface<LoginCase> {};

// Setting or removing the stored password comes before the window is built, so the window meets
// the stored state the case asks for.
TEST_P(Login, TrimmedPasswordAgainstTheStoredHash)
{
    const LoginCase& c = GetParam();
    if (c.stored)
        setConsolePassword(QStringLiteral("secret"));
    else
        removeConsolePassword();
    console::LoginWindow window(*m_storage);
    window.show();
    window.passwordBox()->setText(QString::fromLatin1(c.typed));
    window.loginButton()->click();
    const QString message = QString::fromLatin1(c.message);
    // An empty expected message marks success: the dialog must be accepted exactly when no message
    // is expected. For example, "SurroundingBlanks" types "  secret \t" and must be accepted, so
    // the typed text is trimmed before it is checked against the hash.
    EXPECT_EQ(window.result() == QDialog::Accepted, message.isEmpty());
    EXPECT_EQ(MessageBox::lastText(), message);
    EXPECT_EQ(window.isVisible(), !message.isEmpty()) << "a refused login leaves the window for another try";
}

// "OnlyBlanks" trims to nothing and gets the blank message rather than the failure message.
// "CaseCounts" shows the comparison is case-sensitive. "StoredHashIsNotThePassword" shows that
// text resembling the hash scheme is not accepted. Each name becomes the test's suffix through the
// lambda below, so names must be unique.
INSTANTIATE_TEST_SUITE_P(
    Cases, Login,
    ::testing::Values(LoginCase{"Right", true, "secret", ""}, LoginCase{"SurroundingBlanks", true, "  secret \t", ""},
                      LoginCase{"OnlyBlanks", true, "   ", "Password cannot be blank!"},
                      LoginCase{"CaseCounts", true, "Secret", "Login Failed. Invalid Password!"},
                      LoginCase{"NoRowNineAcceptsNothing", false, "secret", "Login Failed. Invalid Password!"},
                      LoginCase{"StoredHashIsNotThePassword", true, "pbkdf2-sha256", "Login Failed. Invalid Password!"}),
    [](const ::testing::TestParamInfo<LoginCase>& caseInfo) { return std::string(caseInfo.param.name); });

// focus holds the index of a PasswordChange::Field. The cases use 0 for Old, 1 for New and 2 for
// ReType, matching the casts in the test body.
struct ChangeCase {
    const char* name;
    bool stored;
    const char* oldPassword;
    const char* newPassword;
    const char* reTyped;
    const char* message;
    int focus; // the box that gets the focus, -1 when the change goes through
};

class ChangePassword : public ConsoleFixture, public ::testing::WithParamInterface<ChangeCase> {
protected:
    // The store, log and context are built only when the base SetUp produced settings. This keeps
    // m_storage from being dereferenced when it was never created.
    void SetUp() override
    {
        ConsoleFixture::SetUp();
        if (!m_settings)
            return;
        m_store = std::make_unique<SettingsStore>(m_home.path());
        m_log = std::make_unique<EventLog>(m_home.path(), m_observer);
        m_context = std::make_unique<console::ConsoleContext>(*m_storage, *m_store, *m_log);
    }
    // m_observer is declared before m_log, which is constructed with it. Members are destroyed in
    // reverse order, so the log goes before the observer it was given.
    RecordingObserver m_observer;
    std::unique_ptr<SettingsStore> m_store;
    std::unique_ptr<EventLog> m_log;
    std::unique_ptr<console::ConsoleContext> m_context;
};

TEST_P(ChangePassword, ChecksInOrderAndStoresOnlyAValidChange)
{
    const ChangeCase& c = GetParam();
    if (c.stored)
        setConsolePassword(QStringLiteral("old"));
    else
        removeConsolePassword();
    console::ChangePasswordWindow window(*m_context);
    window.show();
    using Field = console::PasswordChange::Field;
    window.box(Field::Old)->setText(QString::fromLatin1(c.oldPassword));
    window.box(Field::New)->setText(QString::fromLatin1(c.newPassword));
    window.box(Field::ReType)->setText(QString::fromLatin1(c.reTyped));
    window.okButton()->click();
    EXPECT_EQ(MessageBox::lastText(), QString::fromLatin1(c.message));
    // Loading must succeed in every case, including "NoRowNine" where the password was removed.
    // Only verify tells a stored change apart from none.
    auto stored = ConsolePassword::load(*m_storage);
    ASSERT_TRUE(stored.ok());
    if (c.focus < 0) {
        EXPECT_EQ(window.result(), QDialog::Accepted);
        // In "Changed", " old " matches the stored "old", and "new " matches " new", so all three
        // boxes are trimmed before they are compared. The hash of "new" is what gets stored.
        EXPECT_TRUE(ConsolePassword::verify(QStringLiteral("new"), *stored)) << "stored trimmed, as a hash";
    } else {
        EXPECT_TRUE(window.isVisible());
        // A refused change leaves the window open and moves the focus to the box that the failing
        // check names.
        EXPECT_EQ(window.focusWidget(), window.box(static_cast<Field>(c.focus)));
        EXPECT_FALSE(ConsolePassword::verify(QStringLiteral("new"), *stored)) << "nothing stored";
    }
}

// "ReTypeDiffers" differs only in case, so the re-type comparison is case-sensitive. With no
// stored row, "NoRowNine" gets the same message and focus as a wrong old password.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChangePassword,
    ::testing::Values(ChangeCase{"Changed", true, " old ", "new ", " new", "Password has been changed.", -1},
                      ChangeCase{"OldEmpty", true, " ", "new", "new", "Please fill in Old Password!", 0},
                      ChangeCase{"NewEmpty", true, "old", "", "new", "Please fill in New Password!", 1},
                      ChangeCase{"ReTypeEmpty", true, "old", "new", "", "Please fill in Re-Type Password!", 2},
                      ChangeCase{"WrongOld", true, "olds", "new", "new", "Invalid Old Password!", 0},
                      ChangeCase{"NoRowNine", false, "old", "new", "new", "Invalid Old Password!", 0},
                      ChangeCase{"ReTypeDiffers", true, "old", "new", "New", "Invalid Re-Type Password.", 2}),
    [](const ::testing::TestParamInfo<ChangeCase>& caseInfo) { return std::string(caseInfo.param.name); });

TEST(PasswordBoxes, AtMostTenCharacters)
{
    // The window's boxes only; no database is reached before OK.
    RecordingReporter reporter;
    Database database(DbSettings{});
    Storage storage(database, reporter);
    QTemporaryDir dir;
    SettingsStore store(dir.path());
    RecordingObserver observer;
    EventLog log(dir.path(), observer);
    console::ConsoleContext context(storage, store, log);
    console::ChangePasswordWindow window(context);
    // The loop casts 0, 1 and 2, the three Field values the change cases use, and checks each
    // box's length limit.
    for (int field = 0; field < 3; ++field)
        EXPECT_EQ(window.box(static_cast<console::PasswordChange::Field>(field))->maxLength(), 10);
}

} // namespace
} // namespace tavo::test

// The database setup window: presets, the checks, Test Connection and OK on a connection of its own,
// Cancel in both modes.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "ConsoleFixture.h"
#include "DatabaseSetupWindow.h"
#include "MessageBox.h"
#include "SettingsStore.h"

namespace tavo::test {
namespace {

using console::DatabaseSetup;
using console::DatabaseSetupWindow;
using console::MessageBox;

// Adds a settings store in the fixture's temporary home folder, with helpers to fill the window's
// boxes, wait for its connection attempt and read a stored value back.
class DatabaseSetupTest : public ConsoleFixture {
protected:
    // Only the four boxes are filled; the port has no box and must be written to the store
    // beforehand.
    void fill(DatabaseSetupWindow& window, const DbSettings& settings)
    {
        window.box(DatabaseSetup::Server)->setText(settings.server);
        window.box(DatabaseSetup::Name)->setText(settings.name);
        window.box(DatabaseSetup::User)->setText(settings.user);
        window.box(DatabaseSetup::Password)->setText(settings.password);
    }
    // Waits for the window's connection attempt to end.
    static bool settled(DatabaseSetupWindow& window)
    {
        // Polls for up to 20 s and returns false if the window is still busy by then.
        return QTest::qWaitFor([&] { return !window.busy(); }, 20000);
    }
    // Opens the SOFTWARE key, reads the named value under TAVO and closes it again, so the test
    // sees what the window wrote without keeping the store open.
    QString stored(const char* name)
    {
        store.RegOpen(QStringLiteral("SOFTWARE"));
        const QString value = store.RegRead(QStringLiteral("TAVO"), QString::fromLatin1(name));
        store.RegClose();
        return value;
    }

    // m_home belongs to the base class, so it is built before this member uses its path.
    SettingsStore store{m_home.path()};
};

TEST_F(DatabaseSetupTest, EmptyStoreShowsThePresetsAndDoesNotConnect)
{
    DatabaseSetupWindow window(store, DatabaseSetupWindow::Mode::StartUp);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Vlelor Meru v1.0.0 - Database Setting"));
    EXPECT_EQ(window.box(DatabaseSetup::Server)->text(), QStringLiteral("LOCALHOST"));
    EXPECT_EQ(window.box(DatabaseSetup::Name)->text(), QStringLiteral("TAVO"));
    EXPECT_EQ(window.box(DatabaseSetup::User)->text(), QStringLiteral("TAVO"));
    EXPECT_TRUE(window.box(DatabaseSetup::Password)->text().isEmpty());
    // storedSettingsWork is false for a store that was never written.
    EXPECT_FALSE(DatabaseSetup(store).storedSettingsWork());
}

// A box to blank and the message expected for it; the password box has no case, and its preset is
// empty.
struct BlankCase {
    DatabaseSetup::Field field;
    const char* message;
};

class DatabaseSetupBlank : public DatabaseSetupTest, public ::testing::WithParamInterface<BlankCase> {};

TEST_P(DatabaseSetupBlank, RefusedWithTheFocusOnTheBox)
{
    DatabaseSetupWindow window(store, DatabaseSetupWindow::Mode::Menu);
    window.show();
    // The window starts from the presets, so only the box under test is blank.
    window.box(GetParam().field)->clear();
    window.testButton()->click();
    EXPECT_EQ(MessageBox::lastText(), QString::fromLatin1(GetParam().message));
    EXPECT_EQ(window.focusWidget(), window.box(GetParam().field));
    // The check refuses before any connection attempt starts.
    EXPECT_FALSE(window.busy());
}

INSTANTIATE_TEST_SUITE_P(Fields, DatabaseSetupBlank,
                         ::testing::Values(BlankCase{DatabaseSetup::Server, "DataBase Server can not be blank!"},
                                           BlankCase{DatabaseSetup::Name, "DataBase Name can not be blank!"},
                                           BlankCase{DatabaseSetup::User, "DataBase Username can not be blank!"}));

TEST_F(DatabaseSetupTest, TestConnectionStoresNothing)
{
    // Copies the scratch database's settings so the boxes can point at a database that answers.
    const DbSettings settings = *m_settings;
    // The port comes from the stored settings; the boxes carry the rest.
    store.RegOpen(QStringLiteral("SOFTWARE"));
    store.RegWrite(QStringLiteral("TAVO"), QStringLiteral("DBPort"), QString::number(settings.port));
    store.RegClose();
    DatabaseSetupWindow withPort(store, DatabaseSetupWindow::Mode::Menu);
    fill(withPort, settings);
    withPort.testButton()->click();
    ASSERT_TRUE(settled(withPort));
    // Testing uses the boxes plus the stored port; the server value still reads "NULL", the same
    // as in the cases that never write it.
    EXPECT_EQ(MessageBox::lastText(), QStringLiteral("Test Connection Successed!"));
    EXPECT_EQ(stored("DBServer"), QStringLiteral("NULL"));
}

TEST_F(DatabaseSetupTest, OkWithAnUnreachableServerStoresAndStaysOpen)
{
    store.RegOpen(QStringLiteral("SOFTWARE"));
    store.RegWrite(QStringLiteral("TAVO"), QStringLiteral("DBPort"), QStringLiteral("1")); // nobody listens
    store.RegClose();
    DatabaseSetupWindow unreachable(store, DatabaseSetupWindow::Mode::StartUp);
    unreachable.show();
    fill(unreachable, DbSettings{QStringLiteral("127.0.0.1"), QStringLiteral("TAVO"), QStringLiteral("TAVO"),
                                 QStringLiteral("pw"), 1});
    // OK saves first and tries the connection afterwards, so the completion box and then the
    // failure box appear, and the window stays open for another try.
    unreachable.okButton()->click();
    ASSERT_TRUE(settled(unreachable));
    const auto shown = MessageBox::takeShown();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown.at(0).text, QStringLiteral("Setup is completed !"));
    EXPECT_TRUE(shown.at(1).text.startsWith(QStringLiteral("Unable to connect to Database! \n\r")));
    EXPECT_TRUE(unreachable.isVisible());
    EXPECT_TRUE(unreachable.continueStart());
    EXPECT_EQ(stored("DBServer"), QStringLiteral("127.0.0.1"));
    // The password is stored scrambled, and RetrieveDBSetting turns it back into the typed text.
    EXPECT_NE(stored("DBPassword"), QStringLiteral("pw")) << "kept scrambled";
    EXPECT_EQ(DatabaseSetup(store).RetrieveDBSetting().password, QStringLiteral("pw"));
}

TEST_F(DatabaseSetupTest, OkWithWorkingSettingsCloses)
{
    store.RegOpen(QStringLiteral("SOFTWARE"));
    store.RegWrite(QStringLiteral("TAVO"), QStringLiteral("DBPort"), QString::number(m_settings->port));
    store.RegClose();
    DatabaseSetupWindow window(store, DatabaseSetupWindow::Mode::StartUp);
    window.show();
    fill(window, *m_settings);
    // With working settings, OK saves, connects and accepts the dialog.
    window.okButton()->click();
    ASSERT_TRUE(settled(window));
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_TRUE(DatabaseSetup(store).storedSettingsWork());
}

// Runs the same cancel checks in both start-up mode and menu mode.
class DatabaseSetupCancel : public DatabaseSetupTest, public ::testing::WithParamInterface<DatabaseSetupWindow::Mode> {};

TEST_P(DatabaseSetupCancel, ConfirmedCancelStoresNothingAndStops)
{
    DatabaseSetupWindow window(store, GetParam());
    window.show();
    window.box(DatabaseSetup::Server)->setText(QStringLiteral("elsewhere"));
    window.cancelButton()->click(); // answered No
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.continueStart());
    // The next question is answered Yes; Escape asks the same question as the Cancel button.
    MessageBox::setNextAnswer(MessageBox::Answer::Yes);
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
    // continueStart turns false only after a confirmed cancel, in both modes.
    EXPECT_FALSE(window.continueStart());
    EXPECT_EQ(MessageBox::lastText(), QStringLiteral("Are you sure you want to exit ?"));
    // The Server box was changed to "elsewhere", but nothing was written.
    EXPECT_EQ(stored("DBServer"), QStringLiteral("NULL"));
}

INSTANTIATE_TEST_SUITE_P(Modes, DatabaseSetupCancel,
                         ::testing::Values(DatabaseSetupWindow::Mode::StartUp, DatabaseSetupWindow::Mode::Menu));

} // namespace
} // namespace tavo::test

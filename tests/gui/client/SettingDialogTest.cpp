// "TAVO Server Setting": what it shows for each mode, its checks, saving and the connection test, against
// a listener on loopback.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include "ClientSettings.h"
#include "RecordingPrompt.h"
#include "SettingDialog.h"
#include "StationSession.h"
#include "WaitFor.h"

namespace tavo::client::test {
namespace {

// Each case gets its own temporary settings folder, a session reading it and a loopback listener
// on a free port, so cases share no saved settings or listeners.
class SettingDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Port 0 lets the system pick a free port, and serverPort() reports it afterwards.
        ASSERT_TRUE(m_server.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0));
    }
    void useLoopbackStation()
    {
        ServerSettings settings;
        settings.ip = QStringLiteral("127.0.0.1");
        settings.port = QString::number(m_server.serverPort());
        settings.bind = QStringLiteral("127.0.0.3");
        ASSERT_TRUE(m_settings.writeAll(settings).ok());
    }
    // This uses isHidden rather than isVisible because some cases never show the dialog; isVisible
    // is false for every child of an unshown window, while isHidden follows only the explicit
    // show/hide state the dialog sets.
    static bool shown(const QWidget* widget) { return !widget->isHidden(); }

    // It is declared before m_settings and m_session, which are built from it, because members
    // initialise in declaration order.
    QTemporaryDir m_dir;
    ClientSettings m_settings{m_dir.path()};
    RecordingPrompt m_prompt;
    StationSession m_session{m_settings, m_prompt};
    QTcpServer m_server;
};

TEST_F(SettingDialogTest, FreshInstallationShowsTheDefaultsInAddressMode)
{
    SettingDialog dialog(m_session);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("TAVO Server Setting"));
    // Nothing has been saved in the fresh folder, so the boxes carry the built-in defaults.
    EXPECT_EQ(dialog.edtIP->text(), QStringLiteral("192.168.1.201"));
    EXPECT_EQ(dialog.edtPort->text(), QStringLiteral("4369"));
    EXPECT_EQ(dialog.edtDNS->text(), QStringLiteral("NULL"));
    EXPECT_TRUE(dialog.rbtnIP->isChecked());
    EXPECT_TRUE(shown(dialog.lblServerIp));
    EXPECT_FALSE(shown(dialog.lblUrl));
    EXPECT_FALSE(shown(dialog.edtDNS));
    EXPECT_FALSE(shown(dialog.lblDns));

    // Switching to name mode swaps the address label for the URL label and shows the DNS box and
    // its label.
    dialog.rbtnURL->setChecked(true);
    EXPECT_FALSE(shown(dialog.lblServerIp));
    EXPECT_TRUE(shown(dialog.lblUrl));
    EXPECT_TRUE(shown(dialog.edtDNS));
    EXPECT_TRUE(shown(dialog.lblDns));
    EXPECT_TRUE(dialog.btnOK->isDefault());
}

// One blank-box case: the three box contents, the mode, the expected error text and the objectName
// of the box that should end up with focus.
struct Blank {
    const char* ip;
    const char* port;
    const char* dns;
    bool nameMode;
    const char* message;
    const char* focused;
};

// Lets gtest print a case readably in failure output; the message and focus fields are left out.
void PrintTo(const Blank& blank, std::ostream* out)
{
    *out << "ip \"" << blank.ip << "\" port \"" << blank.port << "\" dns \"" << blank.dns << "\""
         << (blank.nameMode ? " name mode" : " address mode");
}

class SettingChecks : public SettingDialogTest, public ::testing::WithParamInterface<Blank> {};

TEST_P(SettingChecks, BlankBoxIsNamedFocusedAndNothingSaved)
{
    const Blank& blank = GetParam();
    SettingDialog dialog(m_session);
    dialog.show();
    (blank.nameMode ? dialog.rbtnURL : dialog.rbtnIP)->setChecked(true);
    dialog.edtIP->setText(QString::fromLatin1(blank.ip));
    dialog.edtPort->setText(QString::fromLatin1(blank.port));
    dialog.edtDNS->setText(QString::fromLatin1(blank.dns));
    // The window must be active before OK, so that the focus the check moves to the blank box can
    // be read back through focusWidget().
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    dialog.btnOKClick();
    // Exactly one prompt appears, because the first blank box found stops the check.
    ASSERT_EQ(m_prompt.shown.size(), 1);
    EXPECT_EQ(m_prompt.shown[0].first, PromptKind::Error);
    EXPECT_EQ(m_prompt.shown[0].second, QString::fromLatin1(blank.message));
    EXPECT_EQ(dialog.focusWidget() ? dialog.focusWidget()->objectName() : QString(), QString::fromLatin1(blank.focused));
    // Nothing reaches the settings folder, and the dialog stays open for correction.
    EXPECT_FALSE(m_settings.exist());
    EXPECT_TRUE(dialog.isVisible());
}

// The second case blanks every box in name mode and still gets the IP message, so the IP box is
// checked first there too; the fourth case fills IP and port and fails on DNS. Cases are named
// blank0 to blank3 by index.
INSTANTIATE_TEST_SUITE_P(
    SettingDialog, SettingChecks,
    ::testing::Values(Blank{"", "4369", "", false, "Server IP not be blank!", "edtIP"},
                      Blank{"", "", "", true, "Server IP not be blank!", "edtIP"},
                      Blank{"127.0.0.1", "", "NULL", false, "Port not be blank!", "edtPort"},
                      Blank{"server.test", "4369", "", true, "DNS not be blank!", "edtDNS"}),
    [](const auto& param) { return "blank" + std::to_string(param.index); });

TEST_F(SettingDialogTest, OkInAddressModeSavesTypeOneAndConnects)
{
    useLoopbackStation();
    SettingDialog dialog(m_session);
    dialog.show();
    // The port box is given the listener's port; OK then saves what the boxes hold and connects.
    dialog.edtPort->setText(QString::number(m_server.serverPort()));
    dialog.btnOKClick();
    // OK finishes asynchronously, so the test polls the dialog's result.
    ASSERT_TRUE(waitFor([&] { return dialog.result() == QDialog::Accepted; }));
    EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("Setup is completed !")});
    EXPECT_EQ(m_settings.read().type, QStringLiteral("1"));
    EXPECT_TRUE(m_session.controlsEnabled());
    EXPECT_EQ(m_session.connectionText(), QStringLiteral(" Connected to TAVO Server 127.0.0.1"));
    ASSERT_TRUE(waitFor([&] { return m_server.hasPendingConnections(); }));
    EXPECT_EQ(m_server.nextPendingConnection()->peerAddress().toString(), QStringLiteral("127.0.0.3"));
}

TEST_F(SettingDialogTest, OkInNameModeSavesTypeZeroAndConnectsToTheNameAtOnce)
{
    useLoopbackStation();
    SettingDialog dialog(m_session);
    dialog.show();
    dialog.rbtnURL->setChecked(true);
    // In name mode the IP box holds the host name and the DNS box the name server's address; both
    // are saved as typed.
    dialog.edtIP->setText(QStringLiteral("localhost"));
    dialog.edtDNS->setText(QStringLiteral("127.0.0.35"));
    dialog.btnOKClick();
    ASSERT_TRUE(waitFor([&] { return dialog.result() == QDialog::Accepted; }));
    const ServerSettings saved = m_settings.read();
    // Type "0" marks name mode, while the previous case shows "1" for address mode.
    EXPECT_EQ(saved.type, QStringLiteral("0"));
    EXPECT_EQ(saved.ip, QStringLiteral("localhost"));
    EXPECT_EQ(saved.dns, QStringLiteral("127.0.0.35"));
    EXPECT_TRUE(m_session.controlsEnabled());
    EXPECT_EQ(m_session.connectionText(), QStringLiteral(" Connected to TAVO Server localhost"));
}

TEST_F(SettingDialogTest, TestSaysWhetherTheServerAnswersAndSavesNothing)
{
    // No settings are saved first, so the test works only from what the boxes hold.
    SettingDialog dialog(m_session);
    dialog.edtIP->setText(QStringLiteral("127.0.0.1"));
    dialog.edtPort->setText(QString::number(m_server.serverPort()));
    dialog.btnTestClick();
    ASSERT_TRUE(waitFor([&] { return m_prompt.shown.size() == 1; }));
    EXPECT_EQ(m_prompt.shown[0], qMakePair(PromptKind::Information, QStringLiteral("Connection OK")));

    // With the listener closed, the same button reports failure; both outcomes come as Information
    // prompts, not errors.
    m_server.close();
    dialog.btnTestClick();
    ASSERT_TRUE(waitFor([&] { return m_prompt.shown.size() == 2; }));
    EXPECT_EQ(m_prompt.shown[1], qMakePair(PromptKind::Information, QStringLiteral("Connection Failed!")));
    EXPECT_FALSE(m_settings.exist());
}

} // namespace
} // namespace tavo::client::test

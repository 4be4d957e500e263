// Pictures of the station's screens for the documentation, taken from a real X display (Xvfb) with
// ImageMagick while the client works against the real listeners. Runs only when asked:
//   TAVO_CLIENT_SCREENSHOTS=<folder> QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" <this program>
#include "ClientServerFixture.h"

#include "AboutDialog.h"
#include "EnrollPanel.h"
#include "MainWindow.h"
#include "SettingDialog.h"

#include <QProcess>
#include <QTest>

namespace tavo::client::test {
namespace {

// The pictures come from the fixture's live client and server. Each test step waits for the screen
// state it wants to show.
class DocsScreens : public ClientServerFixture {
protected:
    void SetUp() override
    {
        // The check comes before the base setup, so no server or client is started unless pictures
        // were requested.
        m_folder = qEnvironmentVariable("TAVO_CLIENT_SCREENSHOTS");
        if (m_folder.isEmpty())
            GTEST_SKIP() << "set TAVO_CLIENT_SCREENSHOTS to a folder to take the pictures";
        ClientServerFixture::SetUp();
    }
    // The window as the X server shows it.
    void shoot(QWidget* window, const QString& name)
    {
        window->raise();
        // The condition is never true, so this waits the full 400 to give the window time to draw.
        waitFor([] { return false; }, 400); // let it paint
        const QRect frame = window->frameGeometry();
        // The frame includes the window border. For example, a 659x420 frame at (35,15) gives the
        // crop "659x420+35+15".
        const QString crop = QStringLiteral("%1x%2+%3+%4").arg(frame.width()).arg(frame.height()).arg(frame.x()).arg(frame.y());
        // The whole root window is grabbed and cropped to the frame. +repage drops the crop offset
        // so the saved picture starts at 0,0.
        const int rc = QProcess::execute(QStringLiteral("import"),
                                         {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("-crop"), crop,
                                          QStringLiteral("+repage"), m_folder + QLatin1Char('/') + name});
        EXPECT_EQ(rc, 0) << name.toStdString();
    }

    QString m_folder;
};

TEST_F(DocsScreens, EachScreen)
{
    // Much longer timings keep each screen state on display long enough to be captured.
    m_client->setTimings({4000, 1500, 4000, 1000, 500});
    addUser(101);
    exec(QStringLiteral("UPDATE USER SET USER_NAME='Ada Lovelace' WHERE USER_ID=101"));
    // User 101 is enrolled with impression 1, so pressing impression 2 later gives a verify result
    // with the set name.
    enrollDirectly(101, fingerImage(101, 1));

    {
        // Empty settings in a fresh folder make the dialog show the defaults, not the fixture's
        // loopback settings.
        QTemporaryDir fresh;
        ClientSettings none(fresh.path());
        StationSession session(none, m_prompt);
        SettingDialog dialog(session);
        dialog.move(40, 40);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        shoot(&dialog, QStringLiteral("client-settings.png"));
    }

    MainWindow window(*m_client);
    window.move(40, 40);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    m_client->mnVerifyClick();
    // The result of this wait is ignored: the picture is taken even if the duration text never
    // appears.
    waitFor([&] { return window.statusPanel(1)->text().contains(QStringLiteral("Duration")); }, 3000);
    shoot(&window, QStringLiteral("client-verify.png"));

    QSignalSpy shown(&m_client->verify(), &VerifyModel::resultShown);
    press(fingerImage(101, 2));
    ASSERT_TRUE(waitFor([&] { return shown.count() == 1; }));
    shoot(&window, QStringLiteral("client-verify-result.png"));
    ASSERT_TRUE(waitFor([&] { return m_client->verify().clockVisible(); }));

    m_client->mnRegisterClick();
    EnrollModel& enroll = m_client->enroll();
    // With user 101 present, the server offers 00102.
    ASSERT_TRUE(waitFor([&] { return enroll.userIdText() == QStringLiteral("00102"); }));
    shoot(&window, QStringLiteral("client-enroll-id.png"));
    enroll.okClicked();
    ASSERT_TRUE(waitFor([&] { return enroll.selectorVisible() && enroll.hint() == QStringLiteral("Please select finger"); }));
    // (168,55) on the hand picture selects finger 7.
    QTest::mouseClick(window.enrollPanel()->selector, Qt::LeftButton, {}, QPoint(168, 55));
    press(fingerImage(110, 1));
    // The count starts at 4 and drops by one for each accepted press, so it reads 3 and then 2.
    ASSERT_TRUE(waitFor([&] { return enroll.count() == QStringLiteral("3"); }));
    press(fingerImage(110, 2));
    ASSERT_TRUE(waitFor([&] { return enroll.count() == QStringLiteral("2"); }));
    shoot(&window, QStringLiteral("client-enroll-presses.png"));
    QSignalSpy stored(&enroll, &EnrollModel::storeAnswered);
    // Up to six more impressions are tried, because the engine may refuse one. The loop stops as
    // soon as the store is answered.
    for (int impression = 3; impression <= 8 && stored.isEmpty(); ++impression) {
        press(fingerImage(110, impression));
        waitFor([&] { return !stored.isEmpty(); }, 2500);
    }
    ASSERT_TRUE(waitFor([&] { return !stored.isEmpty(); }));
    shoot(&window, QStringLiteral("client-enroll-done.png"));

    AboutDialog about(&window);
    about.move(120, 120);
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    shoot(&about, QStringLiteral("client-about.png"));
}

} // namespace
} // namespace tavo::client::test

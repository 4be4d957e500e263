// The verification and capture dialog on the control's engine with the folder scanner: matching and
// refusing with 1, 3 and unlimited attempts, capture mode with its close timer, the enrolled fingers.
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QLabel>
#include <QTest>

#include "ControlTestSupport.h"
#include "api/FpEngineX.h"
#include "lang/Language.h"
#include "lang/Sound.h"
#include "selector/FingerSelector.h"
#include "zent/CheckDialog.h"
#include "zent/Colors.h"
#include "zent/Prompts.h"
#include "zent/ZentMain.h"

using namespace zent;
using zent::test::fvcImage;
using zent::test::PressFolder;
using zent::test::whenModal;

namespace {
// Bounds each wait for the dialog to judge a press or to close.
constexpr int kWaitMs = 60000;
} // namespace

class CheckDialogTest : public QObject {
    Q_OBJECT

private:
    // Lives for the whole run, and initTestCase points XDG_CONFIG_HOME at it.
    QTemporaryDir m_config;

    // A control whose scanner is a fresh folder and whose reference is impression 1 of finger 5.
    static void prepare(ZentMain& control, PressFolder& folder)
    {
        // The control's engine reads presses from the folder. Impression 1 of finger 5 becomes the
        // reference stored in RegisterTemplate.
        control.engine().SetImageFolder(folder.path().toStdString());
        QVERIFY(control.AddImageFile(fvcImage(5, 1), 0));
        control.setProperty("RegisterTemplate", control.GetTemplateString());
    }

    // Presses an image and waits until the dialog has judged it (attempt used, or closed).
    static void pressAndWait(CheckDialog* dialog, PressFolder& folder, const QString& image)
    {
        // The attempt count is taken before the press. The wait ends when the count changes, or
        // when the dialog closes because a judgement used the last attempt.
        const int before = dialog->model().attemptsLeft();
        folder.press(image);
        QVERIFY(QTest::qWaitFor([&] { return !dialog->isVisible() || dialog->model().attemptsLeft() != before; }, kWaitMs));
    }

private slots:
    void initTestCase()
    {
        // The config folder and the environment are set before any control is built, so each test
        // starts from the same settings.
        qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
        qunsetenv("FP_VIRTUAL_IMAGE");
        qunsetenv("FPENGINE_IMAGE_FOLDER");
        setDelayScale(0);
        Prompts::setTestMode(true);
    }

    void matchingFingerVerifies()
    {
        REQUIRE_FVC();
        ZentMain control;
        PressFolder folder;
        prepare(control, folder);
        // The colors checked below trace "0101" position by position onto fingers 1 to 4: '0'
        // gives blue and '1' gives green. Finger 5, past the end of the string, keeps the hand
        // color.
        control.setProperty("CheckFinger", "0101");
        whenModal<CheckDialog>([&](CheckDialog* dialog) {
            QCOMPARE(dialog->selector()->fingerColor(1), kBlue);
            QCOMPARE(dialog->selector()->fingerColor(2), kGreen);
            QCOMPARE(dialog->selector()->fingerColor(3), kBlue);
            QCOMPARE(dialog->selector()->fingerColor(4), kGreen);
            QCOMPARE(dialog->selector()->fingerColor(5), kHandFinger);
            QCOMPARE(dialog->hintLabel()->text(), msg("sSelectFingerToVerify"));
            // Impression 3 of finger 5 matches the reference made from impression 1, so the dialog
            // closes and Verify succeeds.
            folder.press(fvcImage(5, 3));
            QVERIFY(QTest::qWaitFor([&] { return !dialog->isVisible(); }, kWaitMs));
        });
        QVERIFY(control.Verify());
        QVERIFY(!control.property("VerifyTemplate").toString().isEmpty());
    }

    void attempts_data()
    {
        QTest::addColumn<int>("attempts");
        QTest::addColumn<int>("wrongPresses");
        QTest::addColumn<bool>("openAfterwards");
        // When the dialog stays open, attemptsLeft must equal attempts minus wrongPresses. For
        // example, 3 - 2 = 1. With 0 or -1 the count goes below zero without closing: 0 - 3 = -3
        // and -1 - 2 = -3.
        QTest::newRow("1: first failure closes") << 1 << 1 << false;
        QTest::newRow("3: two failures leave one") << 3 << 2 << true;
        QTest::newRow("3: third failure closes") << 3 << 3 << false;
        QTest::newRow("0: failures never close") << 0 << 3 << true;
        QTest::newRow("-1: failures never close") << -1 << 2 << true;
    }

    void attempts()
    {
        REQUIRE_FVC();
        QFETCH(int, attempts);
        QFETCH(int, wrongPresses);
        QFETCH(bool, openAfterwards);
        ZentMain control;
        PressFolder folder;
        prepare(control, folder);
        control.setProperty("VerifyCount", attempts);
        bool stillOpen = false;
        whenModal<CheckDialog>([&](CheckDialog* dialog) {
            for (int i = 0; i < wrongPresses; ++i)
                pressAndWait(dialog, folder, fvcImage(6, i + 1));
            QTest::qWait(50); // a close asked for by the last judgement happens on the next loop pass
            stillOpen = dialog->isVisible();
            if (stillOpen) {
                QCOMPARE(dialog->model().attemptsLeft(), attempts - wrongPresses);
                // The right finger still gets in.
                folder.press(fvcImage(5, 4));
                QVERIFY(QTest::qWaitFor([&] { return !dialog->isVisible(); }, kWaitMs));
            }
        });
        const bool verified = control.Verify();
        QCOMPARE(stillOpen, openAfterwards);
        // Verify succeeds exactly when the dialog survived the wrong presses and then took finger
        // 5.
        QCOMPARE(verified, openAfterwards);
        QVERIFY(!control.property("VerifyTemplate").toString().isEmpty()); // the last capture, also on Cancel
    }

    void userCancelsVerification()
    {
        REQUIRE_FVC();
        ZentMain control;
        PressFolder folder;
        prepare(control, folder);
        whenModal<CheckDialog>([&](CheckDialog* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
        QVERIFY(!control.Verify());
        // Unlike refused presses, Escape leaves no captured template behind.
        QVERIFY(control.property("VerifyTemplate").toString().isEmpty());
    }

    void captureModeReturnsThePress()
    {
        REQUIRE_FVC();
        ZentMain control;
        PressFolder folder;
        control.engine().SetImageFolder(folder.path().toStdString());
        // With no reference template, the control runs the dialog in capture mode, and this hint
        // becomes the window title.
        control.setProperty("SetVerHint", "Place your finger");
        whenModal<CheckDialog>([&](CheckDialog* dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Place your finger"));
            folder.pressBlank(); // no usable print: the dialog waits for another press
            QTest::qWait(1500);
            QVERIFY(dialog->isVisible());
            folder.press(fvcImage(7, 1));
            QVERIFY(QTest::qWaitFor([&] { return !dialog->isVisible(); }, kWaitMs));
        });
        // The press is kept as VerifyTemplate. It must match a template built from impression 2 of
        // the same finger 7.
        QVERIFY(control.GetVerTemplate());
        QVERIFY(control.AddImageFile(fvcImage(7, 2), 0));
        QVERIFY(control.MatchFinger(control.GetTemplateString(), control.property("VerifyTemplate").toString()));
    }

    void captureModeClosesByItsTimer()
    {
        ZentMain control;
        PressFolder folder;
        control.engine().SetImageFolder(folder.path().toStdString());
        // With no press at all, the close timer ends the capture after at least 900 ms.
        // GetVerTemplate then returns false and leaves VerifyTemplate empty.
        control.setProperty("DefaultWindowClose", 1);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!control.GetVerTemplate());
        QVERIFY(clock.elapsed() >= 900);
        QVERIFY(control.property("VerifyTemplate").toString().isEmpty());
    }

    void captureModeWithoutScannerShowsNoDialog()
    {
        ZentMain control;
        control.engine().SetImageFolder("/nonexistent/zent-test");
        Prompts::clearShown();
        QVERIFY(!control.GetVerTemplate());
        // With no usable scanner folder, the only prompt shown is the sensor-not-connected
        // message.
        QCOMPARE(Prompts::shown(), QStringList({msg("sNotConnectSensor")}));
    }
};

QTEST_MAIN(CheckDialogTest)
#include "CheckDialogTest.moc"

// The enrollment dialog on the control's engine and a real scanner source: four FVC impressions
// through the folder scanner and through libfprint's virtual image reader, a quality refusal, cancel
// and its question, the progress cells, deleting an enrolled finger.
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <thread>

#include "ControlTestSupport.h"
#include "api/FpEngineX.h"
#include "image/ImageCodec.h"
#include "lang/Language.h"
#include "lang/Sound.h"
#include "selector/FingerSelector.h"
#include "zent/Colors.h"
#include "zent/EnrollDialog.h"
#include "zent/FingerTemplateStore.h"
#include "zent/Prompts.h"
#include "zent/ZentMain.h"

using namespace zent;
using zent::test::fvcImage;
using zent::test::PressFolder;
using zent::test::whenModal;

namespace {

// Upper bound in milliseconds for each qWaitFor on the real engine. A wait that succeeds returns
// as soon as its condition holds, so this size only matters when a test fails.
constexpr int kWaitMs = 60000;

// Sends one image to libfprint's virtual image reader: width and height as native ints, then the pixels.
bool sendToVirtualReader(const QString& socketPath, const QString& imagePath)
{
    // The image is decoded by the project's codec first, so an unreadable file returns false
    // before any socket is opened.
    auto image = fp::loadImageFile(imagePath.toStdString());
    if (!image.ok())
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", socketPath.toLocal8Bit().constData());
    bool connected = false;
    // Up to 100 attempts 50 ms apart, about 5 s in all. This lets the reader start listening after
    // this call has begun; qWait keeps the event loop running meanwhile.
    for (int attempt = 0; attempt < 100 && !connected; ++attempt) {
        connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
        if (!connected)
            QTest::qWait(50);
    }
    // If the header goes out short, sent is false and no pixel bytes follow.
    const int header[2] = {image->width, image->height};
    bool sent = connected && ::send(fd, header, sizeof(header), 0) == static_cast<ssize_t>(sizeof(header));
    std::size_t offset = 0;
    // send may accept fewer bytes than asked, so offset advances by what each call took. A zero or
    // negative return ends the loop and makes the result false.
    while (sent && offset < image->pixels.size()) {
        const ssize_t n = ::send(fd, image->pixels.data() + offset, image->pixels.size() - offset, 0);
        sent = n > 0;
        offset += sent ? static_cast<std::size_t>(n) : 0;
    }
    QTest::qWait(500); // held open until the reader has taken the image
    ::close(fd);
    // True only when the connection was made and every header and pixel byte was accepted; the
    // socket is closed either way.
    return sent;
}

} // namespace

// Each slot builds its own ZentMain or engine and scanner folder, so no control or dialog carries
// over between tests. Prompts and FingerTemplateStore are reached through static calls and
// instance(), and only Prompts' shown list is cleared before each test.
class EnrollDialogTest : public QObject {
    Q_OBJECT

private:
    // Lives for the whole run, so XDG_CONFIG_HOME keeps pointing at an existing, initially empty
    // folder until the last test ends.
    QTemporaryDir m_config;

private slots:
    void initTestCase()
    {
        // Set before any ZentMain exists, so every control built later sees this folder.
        qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
        // Both scanner variables are cleared so no test inherits an image source from the
        // environment; the virtual reader test sets its own and removes it again.
        qunsetenv("FP_VIRTUAL_IMAGE");
        qunsetenv("FPENGINE_IMAGE_FOLDER");
        // Set once for the run; later checks read Prompts::shown() and preset replies with
        // Prompts::setNextAnswer instead of a person answering.
        setDelayScale(0);
        Prompts::setTestMode(true);
    }

    void init()
    {
        // Each test sees only the prompts it caused itself; scannerMissingShowsNoDialog, for
        // example, expects a list of exactly one.
        Prompts::clearShown();
    }

    // Finger 3 is enrolled from four impressions of one FVC finger, then the template is checked
    // against a fifth impression of it and against a different finger.
    void enrollsFourImpressionsFromTheFolderScanner()
    {
        REQUIRE_FVC();
        ZentMain control;
        PressFolder folder;
        control.engine().SetImageFolder(folder.path().toStdString());
        control.setProperty("DefaultRegFinger", 3);
        // With this string and finger 3 as the default, the checks below expect finger 1 lime,
        // finger 2 blue and finger 3 yellow as the current finger.
        control.setProperty("CheckFinger", "1000000001");
        QList<QColor> cellsSeen;
        // Queued before Register because Register does not return until the dialog closes; the
        // polling timer fires inside that dialog's event loop.
        whenModal<EnrollDialog>([&](EnrollDialog* dialog) {
            QCOMPARE(dialog->model().curFinger(), 3);
            QCOMPARE(dialog->selector()->fingerColor(3), kYellow);
            QCOMPARE(dialog->selector()->fingerColor(1), kLime);
            QCOMPARE(dialog->selector()->fingerColor(2), kBlue);
            // The count text starts at 4 and the first progress cell is blue before any press;
            // after one accepted press the refusal test sees 3.
            QCOMPARE(dialog->model().countText(), QStringLiteral("4"));
            QCOMPARE(dialog->model().cell(0), kBlue);
            for (int i = 1; i <= 4; ++i)
                folder.press(fvcImage(5, i));
            // Finger 3 turning lime marks the enrollment complete; OK is checked only after that.
            QVERIFY(QTest::qWaitFor([&] { return dialog->selector()->fingerColor(3) == kLime; }, kWaitMs));
            QVERIFY(dialog->okButton()->isEnabled());
            QCOMPARE(dialog->hintLabel()->text(), msg("sRegisterSuccess"));
            QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
        });
        // True because the dialog was closed with OK after a complete enrollment.
        QVERIFY(control.Register());
        QCOMPARE(control.property("FingerIndex").toInt(), 3);
        const QString enrolled = control.property("RegisterTemplate").toString();
        QVERIFY(!enrolled.isEmpty());
        // The stored registration for finger 3 equals RegisterTemplate, and finger 4, never
        // pressed, has none.
        QCOMPARE(control.GetRegFingerTemplate(3), enrolled);
        QVERIFY(!control.GetVerFingerTemplate(3).isEmpty());
        QVERIFY(control.GetRegFingerTemplate(4).isEmpty());
        // The enrolled finger verifies against another impression of it, and not against another finger.
        QVERIFY(control.AddImageFile(fvcImage(5, 6), 0));
        // Impression 6 was not among presses 1 to 4, so this is a real second reading of finger 5;
        // impression 6 of finger 6 must not match.
        QVERIFY(control.MatchFinger(enrolled, control.GetTemplateString()));
        QVERIFY(control.AddImageFile(fvcImage(6, 6), 0));
        QVERIFY(!control.MatchFinger(enrolled, control.GetTemplateString()));
    }

    void enrollsFromTheVirtualImageReader()
    {
        REQUIRE_FVC();
        QTemporaryDir dir;
        const QString socketPath = dir.filePath(QStringLiteral("virtual-image.sock"));
        // Set before the control is built so InitSensor can find the reader. It is unset again on
        // both the skip path and the normal path.
        qputenv("FP_VIRTUAL_IMAGE", socketPath.toLocal8Bit());
        ZentMain control;
        // Nonzero means the virtual reader did not start, and the test is skipped rather than
        // failed.
        const int started = control.InitSensor();
        if (started != 0) {
            qunsetenv("FP_VIRTUAL_IMAGE");
            QSKIP("libfprint's virtual image reader is not available here");
        }
        control.setProperty("DefaultRegFinger", 7);
        // In automatic mode both OK and Cancel are hidden, so the dialog has to close by itself
        // once enrollment completes.
        control.setProperty("IsAutoRegister", true);
        whenModal<EnrollDialog>([&](EnrollDialog* dialog) {
            QVERIFY(dialog->okButton()->isHidden() && dialog->cancelButton()->isHidden());
            // Sending stops once the dialog has closed, so no image goes to a reader that is no
            // longer being read.
            for (int i = 1; i <= 4 && dialog->isVisible(); ++i)
                QVERIFY(sendToVirtualReader(socketPath, fvcImage(2, i)));
        });
        const bool enrolled = control.Register(); // automatic mode: closes itself
        // Unset before the QVERIFY, so a failing check still leaves the variable cleared.
        qunsetenv("FP_VIRTUAL_IMAGE");
        QVERIFY(enrolled);
        QCOMPARE(control.property("FingerIndex").toInt(), 7);
        QCOMPARE(control.GetRegFingerTemplate(7), control.property("RegisterTemplate").toString());
    }

    void poorPressIsRefusedAndRepeated()
    {
        REQUIRE_FVC();
        ZentMain control;
        PressFolder folder;
        control.engine().SetImageFolder(folder.path().toStdString());
        control.setProperty("DefaultRegFinger", 2);
        whenModal<EnrollDialog>([&](EnrollDialog* dialog) {
            // A white image with no fingerprint in it must be refused without using up a press.
            folder.pressBlank();
            // The wait accepts either the error-sign view or the poor-quality hint, whichever
            // appears first; the next line then requires the hint followed by the unchanged count
            // of 4.
            QVERIFY(QTest::qWaitFor([&] { return dialog->model().view() == EnrollModel::View::ErrorSign
                                              || dialog->hintLabel()->text().startsWith(msg("sFingerprintQualityIsPoor")); },
                                    kWaitMs));
            QCOMPARE(dialog->hintLabel()->text(), msg("sFingerprintQualityIsPoor") + QStringLiteral("4"));
            QCOMPARE(dialog->model().cell(0), kBlue); // the press did not count
            folder.press(fvcImage(4, 1));
            // One real impression turns cell 0 yellow, and the count text drops from 4 to 3.
            QVERIFY(QTest::qWaitFor([&] { return dialog->model().cell(0) == kYellow; }, kWaitMs));
            QCOMPARE(dialog->model().countText(), QStringLiteral("3"));
            QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        });
        // Cancel after a partial enrollment makes Register false and leaves RegisterTemplate
        // empty.
        QVERIFY(!control.Register());
        QVERIFY(control.property("RegisterTemplate").toString().isEmpty());
    }

    void scannerMissingShowsNoDialog()
    {
        ZentMain control;
        // No whenModal is queued here, so the test also depends on no dialog opening; Register
        // fails and the only prompt is the sensor-not-connected message.
        control.engine().SetImageFolder("/nonexistent/zent-test");
        QVERIFY(!control.Register());
        QCOMPARE(Prompts::shown(), QStringList({msg("sNotConnectSensor")}));
    }

    void cancelWithoutEnrollment()
    {
        ZentMain control;
        PressFolder folder;
        control.engine().SetImageFolder(folder.path().toStdString());
        // The stale value shows that Register empties RegisterTemplate even when the dialog is
        // cancelled.
        control.setProperty("RegisterTemplate", "old");
        whenModal<EnrollDialog>([&](EnrollDialog* dialog) {
            QVERIFY(!dialog->okButton()->isEnabled());
            QCOMPARE(dialog->hintLabel()->text(), msg("sSelectFingerToRegister"));
            // Escape acts as Cancel; with no finger chosen, OK stays disabled.
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        QVERIFY(!control.Register());
        QVERIFY(control.property("RegisterTemplate").toString().isEmpty());
        QVERIFY(Prompts::shown().isEmpty()); // nothing changed: no question
    }

    // Model-level rules, on an engine whose scanner is a folder.
    void enrollCountThreeStartsWithTheFirstCell()
    {
        // EnrollDialog is built directly on an engine here, without ZentMain, and the sensor is
        // started through its model.
        fp::FpEngineX engine;
        PressFolder folder;
        engine.SetImageFolder(folder.path().toStdString());
        (void)engine.SetEnrollCount(3);
        EnrollDialog dialog(engine);
        QVERIFY(dialog.model().InitSensor());
        // Clicking finger 5 in the plain hand colour starts enrolling it, with three presses to
        // go, following SetEnrollCount(3).
        dialog.clickFinger(5, kHandFinger);
        QCOMPARE(dialog.model().countText(), QStringLiteral("3"));
        QCOMPARE(dialog.model().cell(0), kYellow);
        QCOMPARE(dialog.model().cell(1), kBlue);
        QVERIFY(engine.IsRegister());
        // Another finger aborts the running enrollment and withdraws the first.
        dialog.clickFinger(6, kHandFinger);
        // The withdrawn finger returns as kCream, not as the plain hand colour it had before it
        // was clicked.
        QCOMPARE(dialog.selector()->fingerColor(5), kCream);
        QCOMPARE(dialog.selector()->fingerColor(6), kYellow);
    }

    void deletingAnEnrolledFingerKeepsItsVerificationText()
    {
        fp::FpEngineX engine;
        PressFolder folder;
        engine.SetImageFolder(folder.path().toStdString());
        EnrollDialog dialog(engine);
        QVERIFY(dialog.model().InitSensor());
        // With this info string, the checks show finger 1 blue, finger 2 lime and finger 5 in the
        // plain hand colour.
        dialog.model().SetEnrollInfo(QStringLiteral("0101"));
        QCOMPARE(dialog.selector()->fingerColor(1), kBlue);
        QCOMPARE(dialog.selector()->fingerColor(2), kLime);
        QCOMPARE(dialog.selector()->fingerColor(5), kHandFinger);
        // The store is filled directly, so deleting finger 2 has a registration and a verification
        // text to act on.
        FingerTemplateStore::instance().setRegistration(2, QStringLiteral("reg"));
        FingerTemplateStore::instance().setVerification(2, QStringLiteral("ver"));
        // Clicking a lime finger asks the delete question; answering No leaves the registration in
        // place.
        Prompts::setNextAnswer(Prompts::Answer::No);
        dialog.clickFinger(2, kLime);
        QCOMPARE(FingerTemplateStore::instance().registration(2), QStringLiteral("reg"));
        Prompts::setNextAnswer(Prompts::Answer::Yes);
        dialog.clickFinger(2, kLime);
        QCOMPARE(Prompts::shown().last(), msg("sDeleteFingerprint"));
        // Yes removes only the registration, turns the finger cream and enables OK because
        // something changed.
        QVERIFY(FingerTemplateStore::instance().registration(2).isEmpty());
        QCOMPARE(FingerTemplateStore::instance().verification(2), QStringLiteral("ver"));
        QCOMPARE(dialog.selector()->fingerColor(2), kCream);
        QVERIFY(dialog.okButton()->isEnabled());
        // Cancel now asks whether to keep the change: No closes with Cancel.
        Prompts::setNextAnswer(Prompts::Answer::No);
        // The first argument of closeRequested is false when the dialog closes as Cancel and true
        // when the change is kept.
        QSignalSpy closed(&dialog.model(), &EnrollModel::closeRequested);
        dialog.model().cancelClicked();
        QCOMPARE(closed.size(), 1);
        QCOMPARE(closed.first().first().toBool(), false);
        Prompts::setNextAnswer(Prompts::Answer::Yes);
        dialog.model().cancelClicked();
        QCOMPARE(closed.last().first().toBool(), true);
    }
};

QTEST_MAIN(EnrollDialogTest)
#include "EnrollDialogTest.moc"

// The enrollment program's hand-back: "TEMP_FGR" in the TAVO settings store after an enrollment,
// nothing after a cancel.
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "ControlTestSupport.h"
#include "Registration.h"
#include "SettingsStore.h"
#include "api/FpEngineX.h"
#include "lang/Sound.h"
#include "selector/FingerSelector.h"
#include "zent/Colors.h"
#include "zent/EnrollDialog.h"
#include "zent/Prompts.h"
#include "zent/ZentMain.h"

using namespace zent;
using zent::test::fvcImage;
using zent::test::PressFolder;
using zent::test::whenModal;

// Each test builds its own control and its own settings store in a fresh temporary directory, so a
// value written by one test is never read by another.
class RegistrationTest : public QObject {
    Q_OBJECT

private:
    // Serves as XDG_CONFIG_HOME for the whole run, and lives as long as the test object so the
    // directory outlasts every control created here.
    QTemporaryDir m_config;

    // Reads TEMP_FGR under SOFTWARE\TAVO with "0" as the fallback, so "0" means nothing was
    // written; the key is closed again before returning.
    static QString handedBack(tavo::SettingsStore& store)
    {
        store.RegOpen(QStringLiteral("SOFTWARE"));
        const QString value = store.RegRead(QStringLiteral("TAVO"), QStringLiteral("TEMP_FGR"), QStringLiteral("0"));
        store.RegClose();
        return value;
    }

private slots:
    void initTestCase()
    {
        // The environment is set before any control exists. Clearing both image variables leaves
        // the folder each test sets as the engine's only image source.
        qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
        qunsetenv("FP_VIRTUAL_IMAGE");
        qunsetenv("FPENGINE_IMAGE_FOLDER");
        setDelayScale(0);
        Prompts::setTestMode(true);
    }

    void enrolledTemplateIsHandedBack()
    {
        REQUIRE_FVC();
        QTemporaryDir storeDir;
        tavo::SettingsStore store(storeDir.path());
        ZentMain control;
        PressFolder folder;
        // The engine reads its presses from this folder, so images dropped into it with press()
        // act as scans.
        control.engine().SetImageFolder(folder.path().toStdString());
        // The handler runs once the enrollment dialog opens inside enrollAndHandBack below, and
        // drives it to completion.
        whenModal<EnrollDialog>([&](EnrollDialog* dialog) {
            // The seed at index 6 selects finger 7, so the seeds are zero-based while finger
            // numbers start at 1.
            QTest::mouseClick(dialog->selector(), Qt::LeftButton, Qt::NoModifier, kFingerSeeds[6]);
            QCOMPARE(dialog->model().curFinger(), 7);
            // Four impressions of the same finger, one for each of the default EnrollCount of 4
            // checked in ZentMainTest.
            for (int i = 1; i <= 4; ++i)
                folder.press(fvcImage(8, i));
            // OK turns on only once enough presses are taken; the 60 s limit covers slow template
            // extraction.
            QVERIFY(QTest::qWaitFor([&] { return dialog->okButton()->isEnabled(); }, 60000));
            QTest::keyClick(dialog->okButton(), Qt::Key_Space);
        });
        QVERIFY(registration::enrollAndHandBack(control, store));
        const QString text = handedBack(store);
        // The stored text must be exactly the control's RegisterTemplate, and it must decode
        // through the engine.
        QCOMPARE(text, control.property("RegisterTemplate").toString());
        QVERIFY(control.engine().DecodeTemplate(text.toStdString()).ok());
    }

    void cancelWritesNothing()
    {
        QTemporaryDir storeDir;
        tavo::SettingsStore store(storeDir.path());
        ZentMain control;
        PressFolder folder;
        control.engine().SetImageFolder(folder.path().toStdString());
        whenModal<EnrollDialog>([&](EnrollDialog* dialog) { QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton); });
        QVERIFY(!registration::enrollAndHandBack(control, store));
        QCOMPARE(handedBack(store), QStringLiteral("0"));
    }

    // No handler is registered and the folder does not exist, so the call has to fail without
    // waiting on any dialog.
    void missingScannerWritesNothing()
    {
        QTemporaryDir storeDir;
        tavo::SettingsStore store(storeDir.path());
        ZentMain control;
        control.engine().SetImageFolder("/nonexistent/zent-test");
        QVERIFY(!registration::enrollAndHandBack(control, store));
        QCOMPARE(handedBack(store), QStringLiteral("0"));
    }
};

QTEST_MAIN(RegistrationTest)
#include "RegistrationTest.moc"

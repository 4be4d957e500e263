// zent-host as a host program would use the control: register the library, create the control by
// ProgID, call members by name and by dispatch id, unregister.
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Runs the zent-host executable as a separate process for each step and judges it only by its exit
// code and output lines.
class ZentHostTest : public QObject {
    Q_OBJECT

private:
    // One config home is shared by every run, so a registration made by one process is seen by the
    // later ones.
    QTemporaryDir m_config;

    // The exit code, plus standard output split into its non-empty lines.
    struct Run {
        int exitCode;
        QStringList lines;
    };

    Run host(const QStringList& args)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_config.path());
        // The offscreen platform lets the host create its control without a display; the image
        // folder points at the empty config directory.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("FPENGINE_IMAGE_FOLDER"), m_config.path());
        env.remove(QStringLiteral("FP_VIRTUAL_IMAGE"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(ZENT_HOST), args);
        p.waitForFinished(60000);
        // SkipEmptyParts drops the empty piece after the final newline, so each printed result is
        // one entry.
        QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return {p.exitCode(), lines};
    }

private slots:
    void callsThroughTheRegistry()
    {
        // Exit code 2 is what the host gives while the library is not registered.
        QCOMPARE(host({QStringLiteral("EnrollCount")}).exitCode, 2); // not registered yet
        const Run reg = host({QStringLiteral("--register"), QStringLiteral(ZENT_LIBRARY)});
        QCOMPARE(reg.exitCode, 0);
        QCOMPARE(reg.lines, QStringList({"DllRegisterServer = 0x0"}));

        // Arguments read as: a bare name gets, name=value puts, #id works by dispatch id (25 is
        // EnrollCount), and name(args) calls a method. The put of 5 is outside EnrollCount's
        // range, so the next get still prints 4.
        const Run calls = host({"EnrollCount", "EnrollCount=5", "EnrollCount", "#25=2", "#25", "Caption",
                                "GetRegFingerTemplate(11)", "InitSensor()", "SetLanguageFile(zent.en)"});
        QCOMPARE(calls.exitCode, 0);
        QCOMPARE(calls.lines, QStringList({"EnrollCount = 4", "EnrollCount=5 = ", "EnrollCount = 4", "#25=2 = ", "#25 = 2",
                                           "Caption = ZENT 1.3", "GetRegFingerTemplate(11) = ", "InitSensor() = 0",
                                           "SetLanguageFile(zent.en) = true"}));

        // One bad call is enough to make the exit code 1. The codes are the standard dispatch
        // results: unknown name, general failure followed by the engine's text, bad parameter
        // count, and member not found.
        const Run failing = host({"Nope", "DecodeTemplate(@@@@)", "MatchFinger(a)", "#999", "not a call!"});
        QCOMPARE(failing.exitCode, 1);
        QCOMPARE(failing.lines.size(), 5);
        QVERIFY(failing.lines[0].startsWith("Nope failed 0x80020006"));
        QVERIFY(failing.lines[1].startsWith("DecodeTemplate(@@@@) failed 0x80004005: "));
        QVERIFY(failing.lines[2].startsWith("MatchFinger(a) failed 0x8002000e"));
        QVERIFY(failing.lines[3].startsWith("#999 failed 0x80020003"));
        QCOMPARE(failing.lines[4], QStringLiteral("not a call! failed: not a call"));

        // Unregistering brings back exit code 2, as before the registration.
        QCOMPARE(host({QStringLiteral("--unregister"), QStringLiteral(ZENT_LIBRARY)}).exitCode, 0);
        QCOMPARE(host({QStringLiteral("EnrollCount")}).exitCode, 2);
    }
};

QTEST_MAIN(ZentHostTest)
#include "ZentHostTest.moc"

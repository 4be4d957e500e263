// Language files: escapes, sections and keys applied to a form, fonts, messages with their defaults,
// the locale search beside the host program.
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "lang/EscapeCodec.h"
#include "lang/Language.h"
#include "lang/LanguageFile.h"

using namespace zent;

namespace {

// Writes raw bytes, so each test controls the exact file text, backslashes included, and gets back
// the full path for the loaders.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& text)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text);
    return path;
}

// A form with a label, a button, a memo and a 12-point label of its own font.
struct Form {
    // The child widgets are parented to form and are destroyed with it.
    QWidget form;
    QLabel* label;
    QPushButton* button;
    QPlainTextEdit* memo;
    QLabel* big;
    Form()
    {
        // This name matches the [FMTest] section and the FMTest. prefix of the keys in the test
        // files.
        form.setObjectName(QStringLiteral("FMTest"));
        form.setWindowTitle(QStringLiteral("old title"));
        label = new QLabel(QStringLiteral("old label"), &form);
        label->setObjectName(QStringLiteral("lblHint"));
        button = new QPushButton(QStringLiteral("old button"), &form);
        button->setObjectName(QStringLiteral("btnOk"));
        memo = new QPlainTextEdit(QStringLiteral("old memo"), &form);
        memo->setObjectName(QStringLiteral("memNotes"));
        big = new QLabel(QStringLiteral("big"), &form);
        big->setObjectName(QStringLiteral("lblBig"));
        // The 12-point size shows that a widget's own font size survives when the language font is
        // applied.
        QFont f = big->font();
        f.setPointSize(12);
        big->setFont(f);
    }
};

} // namespace

class LanguageTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // The singleton is reset before each test, so no language file or host path loaded by one
        // test carries into the next.
        Language::instance().reset();
    }

    void escapes_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("decoded");
        // In each row, value holds literal backslash sequences and decoded holds the characters
        // they must turn into.
        QTest::newRow("new line between words") << R"(one\ntwo)" << "one\ntwo";
        QTest::newRow("simple escapes") << R"(\r\t\a\b\f\v)" << "\r\t\a\b\f\v";
        QTest::newRow("quotes and backslash") << R"(\\ \" \' \?)" << "\\ \" ' ?";
        QTest::newRow("hex") << R"(\x41\x4a!)" << "AJ!";
        // A single hex digit is enough: \x9 becomes a tab, and z stays as it is.
        QTest::newRow("hex one digit") << R"(\x9z)" << "\tz";
        QTest::newRow("hex without digits stays") << R"(a\xg)" << R"(a\xg)";
        QTest::newRow("hex at the end stays") << R"(a\x)" << R"(a\x)";
        QTest::newRow("octal") << R"(\101\60\7)" << "A0\a";
        // At most three octal digits are read: \101 is 65, 'A', and the fourth digit 1 stays as
        // text.
        QTest::newRow("octal stops at three digits") << R"(\1011)" << "A1";
        // Each \x escape yields one byte, and the three bytes together are decoded as one UTF-8
        // character.
        QTest::newRow("utf-8 by bytes") << R"(\xe4\xbd\xa0)" << QString::fromUtf8("你");
        QTest::newRow("unknown escape stays") << R"(\q\z)" << R"(\q\z)";
        QTest::newRow("trailing backslash") << "end\\" << "end\\";
        QTest::newRow("plain utf-8") << QString::fromUtf8("请按压") << QString::fromUtf8("请按压");
    }

    void escapes()
    {
        QFETCH(QString, value);
        QFETCH(QString, decoded);
        QString out;
        QVERIFY(decodeEscapes(value, out));
        QCOMPARE(out, decoded);
    }

    void octalAboveByteIsAnError()
    {
        QString out = QStringLiteral("kept");
        // \777 is 511, above a byte's 255, so decoding fails and out is left untouched.
        QVERIFY(!decodeEscapes(QStringLiteral(R"(a\777b)"), out));
        QCOMPARE(out, QStringLiteral("kept"));
    }

    void keysApplyToTheForm()
    {
        QTemporaryDir dir;
        // An empty Caption leaves the button's text alone, Hint sets its tooltip, and an empty
        // lines key empties the memo.
        const QString path = writeFile(dir, QStringLiteral("test.lang"),
                                       "[LanguageOptions]\nFontName=DejaVu Serif\nFontSize=10\nFontCharSet=0\n"
                                       "[FMTest]\nFMTest.Caption=New\\ttitle\nFMTest.lblHint.Caption=line one\\nline two\n"
                                       "FMTest.btnOk.Caption=\nFMTest.btnOk.Hint=press me\nFMTest.memNotes.lines=\n");
        Form f;
        QVERIFY(Language::instance().LoadLanguageFile(path));
        QVERIFY(Language::instance().ApplyLanguage(&f.form, *Language::instance().current(), QStringLiteral("FMTest")));
        QCOMPARE(f.form.windowTitle(), QStringLiteral("New\ttitle"));
        QCOMPARE(f.label->text(), QStringLiteral("line one\nline two"));
        QCOMPARE(f.button->text(), QStringLiteral("old button")); // empty caption: unchanged
        QCOMPARE(f.button->toolTip(), QStringLiteral("press me"));
        QCOMPARE(f.memo->toPlainText(), QString());               // empty lines: emptied
        QCOMPARE(f.form.font().family(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(f.form.font().pointSize(), 10);
        // The font family reaches every child, but lblBig keeps its own 12-point size while
        // inheriting children get 10.
        QCOMPARE(f.big->font().family(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(f.big->font().pointSize(), 12); // its own size stays
        QCOMPARE(f.label->font().pointSize(), 10);
    }

    void malformedEscapeStopsApplying()
    {
        QTemporaryDir dir;
        const QString path = writeFile(dir, QStringLiteral("bad.lang"),
                                       "[FMTest]\nFMTest.Caption=first\nFMTest.lblHint.Caption=bad \\400 value\n");
        Form f;
        QVERIFY(Language::instance().LoadLanguageFile(path));
        QVERIFY(!Language::instance().ApplyLanguage(&f.form, *Language::instance().current(), QStringLiteral("FMTest")));
        QCOMPARE(f.form.windowTitle(), QStringLiteral("first"));
        QCOMPARE(f.label->text(), QStringLiteral("old label"));
    }

    void fileWithoutOptionsGivesDefaultFont()
    {
        QTemporaryDir dir;
        const QString path = writeFile(dir, QStringLiteral("plain.lang"), "[MSGResource]\nsBtnOK=Fine\n");
        QVERIFY(Language::instance().LoadLanguageFile(path));
        // With no [LanguageOptions] section, the defaults are this font name, size 8 and character
        // set 1.
        QCOMPARE(Language::instance().font().name, QStringLiteral("MS Sans Serif"));
        QCOMPARE(Language::instance().font().size, 8);
        QCOMPARE(Language::instance().font().charSet, 1);
    }

    void messagesFallBackToDefaults()
    {
        // Before any file is set, messages come from the built-in defaults.
        QCOMPARE(msg("sRegisterTitle"), QString::fromUtf8("指纹登记"));
        QTemporaryDir dir;
        const QString path = writeFile(dir, QStringLiteral("msg.lang"),
                                       "[MSGResource]\nsBtnOK=Fine\nsPressFinger=Press\\nLeft: \nsBtnCancel=\\400\n");
        QVERIFY(Language::instance().SetLanguageFile(path));
        QCOMPARE(msg("sBtnOK"), QStringLiteral("Fine"));
        QCOMPARE(msg("sPressFinger"), QStringLiteral("Press\nLeft: "));
        QCOMPARE(msg("sBtnCancel"), QString::fromUtf8("取消")); // malformed: the default
        QCOMPARE(msg("sVerifyTitle"), QString::fromUtf8("指纹验证")); // missing key: the default
        // The built-in message table has exactly 28 keys.
        QCOMPARE(Language::messageKeys().size(), 28);
        // A missing file keeps the current one, and the texts are read again from it.
        QVERIFY(!Language::instance().SetLanguageFile(dir.filePath(QStringLiteral("none.lang"))));
        QCOMPARE(msg("sBtnOK"), QStringLiteral("Fine"));
    }

    void shippedEnglishFileIsComplete()
    {
        const auto file = LanguageFile::read(QStringLiteral(TAVO_SOURCE_DIR "/control/lang/zent.en"));
        QVERIFY(file);
        for (const QString& key : Language::messageKeys()) {
            // These two keys are left out of the completeness check; every other message must have
            // a non-empty value in the shipped file.
            if (key == QLatin1String("sLogoPath") || key == QLatin1String("sBackground"))
                continue;
            const auto value = file->value(QStringLiteral("MSGResource"), key);
            QVERIFY2(value && !value->isEmpty(), qPrintable(key));
        }
    }

    void localeSearchBesideTheHostProgram()
    {
        QTemporaryDir dir;
        Language::instance().setHostProgramPath(dir.filePath(QStringLiteral("host")));
        // For 1033 the candidates are the host's name with .ENU, a fixed base name with .ENU, then
        // both with .EN, host first.
        const QStringList candidates = Language::instance().localeCandidates(1033);
        QCOMPARE(candidates,
                 QStringList({dir.filePath("host.ENU"), dir.filePath("punchbook.ENU"), dir.filePath("host.EN"),
                              dir.filePath("punchbook.EN")}));
        Language::instance().setHostProgramPath(dir.filePath(QStringLiteral("Host.exe")));
        // The .exe suffix is dropped and the host name's case is kept, giving Host.CHS for 2052.
        QCOMPARE(Language::instance().localeCandidates(2052).first(), dir.filePath("Host.CHS"));

        // The folder still has no language files, so loading by locale fails.
        QVERIFY(!Language::instance().LoadLanguageByLocale(2052));
        // No Chinese file: the English one is taken, with its fonts over the English defaults.
        writeFile(dir, QStringLiteral("punchbook.EN"), "[MSGResource]\nsBtnOK=Okay\n");
        // With no file for 2052, the .EN file is taken and the font stays at the English defaults.
        QVERIFY(Language::instance().LoadLanguageByLocale(2052));
        QCOMPARE(Language::instance().current()->path(), dir.filePath("punchbook.EN"));
        QCOMPARE(Language::instance().font().name, QStringLiteral("MS Sans Serif"));
        writeFile(dir, QStringLiteral("Host.CHS"), "[LanguageOptions]\nFontSize=11\n");
        // Once Host.CHS exists it is chosen before the English file. Its font starts from the
        // locale's own defaults, with family and character set 134, and the file sets the size to
        // 11.
        QVERIFY(Language::instance().LoadLanguageByLocale(2052));
        QCOMPARE(Language::instance().current()->path(), dir.filePath("Host.CHS"));
        QCOMPARE(Language::instance().font().name, QString::fromUtf8("宋体"));
        QCOMPARE(Language::instance().font().size, 11);
        QCOMPARE(Language::instance().font().charSet, 134);
    }

    void keysIgnoreCase()
    {
        const LanguageFile file = LanguageFile::parse("[S]\nk=v\n");
        // A lower-case section and an upper-case key still find "k" in section "S".
        QCOMPARE(file.value(QStringLiteral("s"), QStringLiteral("K")).value_or(QString()), QStringLiteral("v"));
        // A missing key gives an empty optional rather than an empty string.
        QVERIFY(!file.value(QStringLiteral("S"), QStringLiteral("missing")));
    }
};

QTEST_MAIN(LanguageTest)
#include "LanguageTest.moc"

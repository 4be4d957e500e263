// The control's members and their range rules, the dispatch table, events to a sink, templates through
// the engine, and creation through the component registry.
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <dlfcn.h>

#include "ControlTestSupport.h"
#include "api/FpEngineX.h"
#include "component/ComponentHost.h"
#include "component/ComponentRegistry.h"
#include "lang/Sound.h"
#include "zent/DispatchTable.h"
#include "zent/Prompts.h"
#include "zent/ZentMain.h"

using namespace zent;

namespace {

// Records events; answers OnKeyPress with a set key.
class RecordingSink : public QObject {
    Q_OBJECT
public:
    // -1 means no answer; any value of 0 or more is returned for OnKeyPress.
    int key = -1;
    QList<int> events;
    QVariantList lastArgs;
    // The control calls the sink by dispatch id. Every event is logged, and only 207 (OnKeyPress,
    // index 6 of the event table counted from 201) gets a reply.
    Q_INVOKABLE QVariant Invoke(int dispId, const QVariantList& args)
    {
        events << dispId;
        lastArgs = args;
        return dispId == 207 && key >= 0 ? QVariant(key) : QVariant();
    }
};

} // namespace

class ZentMainTest : public QObject {
    Q_OBJECT

private:
    // Temporary config home for every control in this test, kept alive for the whole run.
    QTemporaryDir m_config;

private slots:
    void initTestCase()
    {
        // Set before any control is created, so the language folder and registry lookups never
        // touch the user's own configuration.
        qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
        qunsetenv("FP_VIRTUAL_IMAGE");
        qunsetenv("FPENGINE_IMAGE_FOLDER");
        setDelayScale(0);
        Prompts::setTestMode(true);
    }

    void initialValues()
    {
        ZentMain c;
        QCOMPARE(c.property("Caption").toString(), QStringLiteral("ZENT 1.3"));
        QCOMPARE(c.property("Color").value<QColor>(), QColor(Qt::white));
        QCOMPARE(c.property("VerifyCount").toInt(), 3);
        QCOMPARE(c.property("EnrollCount").toInt(), 4);
        QCOMPARE(c.property("DefaultRegFinger").toInt(), 0);
        QCOMPARE(c.property("DefaultWindowClose").toInt(), 0);
        QCOMPARE(c.property("IsAutoRegister").toBool(), false);
        QCOMPARE(c.property("FingerIndex").toInt(), 0);
        for (const char* text : {"RegisterTemplate", "VerifyTemplate", "CheckFinger", "SetVerHint"})
            QVERIFY(c.property(text).toString().isEmpty());
    }

    // A put out of range leaves the old value rather than clamping it. EnrollCount 5 or 0 keeps
    // the default 4. DefaultRegFinger accepts 10, but neither 11 nor 0 is taken. VerifyCount has
    // no range at all.
    void rangeRules_data()
    {
        QTest::addColumn<QString>("property");
        QTest::addColumn<int>("put");
        QTest::addColumn<int>("expected");
        QTest::newRow("EnrollCount 3") << "EnrollCount" << 3 << 3;
        QTest::newRow("EnrollCount 1") << "EnrollCount" << 1 << 1;
        QTest::newRow("EnrollCount 5 ignored") << "EnrollCount" << 5 << 4;
        QTest::newRow("EnrollCount 0 ignored") << "EnrollCount" << 0 << 4;
        QTest::newRow("DefaultRegFinger 10") << "DefaultRegFinger" << 10 << 10;
        QTest::newRow("DefaultRegFinger 11 ignored") << "DefaultRegFinger" << 11 << 0;
        QTest::newRow("DefaultRegFinger 0 ignored") << "DefaultRegFinger" << 0 << 0;
        QTest::newRow("DefaultWindowClose 5") << "DefaultWindowClose" << 5 << 5;
        QTest::newRow("DefaultWindowClose -1 ignored") << "DefaultWindowClose" << -1 << 0;
        QTest::newRow("VerifyCount -2 kept") << "VerifyCount" << -2 << -2;
        QTest::newRow("VerifyCount 0 kept") << "VerifyCount" << 0 << 0;
    }

    void rangeRules()
    {
        QFETCH(QString, property);
        QFETCH(int, put);
        QFETCH(int, expected);
        ZentMain c;
        // Properties are set and read by name through the meta-object, as a host would do it, not
        // through typed setters.
        c.setProperty(property.toLatin1(), put);
        QCOMPARE(c.property(property.toLatin1()).toInt(), expected);
        // EnrollCount is also passed on to the engine, so both sides must agree after every put.
        if (property == QLatin1String("EnrollCount"))
            QCOMPARE(c.engine().EnrollCount(), expected);
    }

    void templateGettersOutsideTheFingers()
    {
        ZentMain c;
        // Fingers 0, 11 and -1 lie outside 1..10. Finger 3 is valid but nothing has been enrolled
        // yet, so all four give empty text.
        for (int finger : {0, 11, -1, 3})
            QVERIFY(c.GetRegFingerTemplate(finger).isEmpty() && c.GetVerFingerTemplate(finger).isEmpty());
    }

    // The dispatch ids of the interface, as published to hosts.
    void dispatchTableIsComplete()
    {
        // The negative ids are the standard stock-property ids for caption, back color, font and
        // enabled; the others belong to this interface.
        const QList<QPair<int, QString>> published = {
            {201, "Visible"}, {202, "AutoScroll"}, {203, "AutoSize"}, {204, "AxBorderStyle"}, {-518, "Caption"},
            {-501, "Color"}, {-512, "Font"}, {205, "KeyPreview"}, {206, "PixelsPerInch"}, {207, "PrintScale"},
            {208, "Scaled"}, {209, "Active"}, {210, "DropTarget"}, {211, "HelpFile"}, {214, "DoubleBuffered"},
            {216, "VisibleDockClientCount"}, {-514, "Enabled"}, {14, "Cursor"}, {18, "Register"},
            {15, "RegisterTemplate"}, {16, "Verify"}, {17, "VerifyCount"}, {19, "VerifyTemplate"},
            {20, "GetVerTemplate"}, {21, "ParentFont"}, {26, "CheckFinger"}, {25, "EnrollCount"},
            {27, "GetRegFingerTemplate"}, {28, "CompressTemplate"}, {29, "GetVerFingerTemplate"},
            {31, "DefaultRegFinger"}, {32, "DefaultWindowClose"}, {33, "SetVerHint"}, {36, "IsAutoRegister"},
            {212, "InitSensor"}, {213, "SensorSN"}, {215, "SetLanguageFile"}, {22, "MatchFinger"},
            {34, "DecodeTemplate"}, {35, "EncodeTemplate"}, {217, "SaveFingerTemplateAsJPG"}, {218, "AddImageFile"},
            {219, "SaveFingerTemplateAsBMP"}, {220, "GetTemplateString"}, {221, "FingerIndex"}};
        // Equal sizes mean the table holds nothing beyond the published list.
        QCOMPARE(static_cast<int>(memberTable().size()), published.size());
        ZentMain c;
        const QMetaObject* meta = c.metaObject();
        for (const auto& [id, name] : published) {
            const DispatchEntry* entry = memberById(id);
            QVERIFY2(entry, qPrintable(name));
            QCOMPARE(QString::fromLatin1(entry->name), name);
            // The reverse lookup by name must give back the same id.
            QCOMPARE(c.GetIDOfName(name), id);
            // Every member is reachable by name: a property or an invokable method.
            bool found = meta->indexOfProperty(entry->name) >= 0;
            // Only plain invokable methods count here, not signals or slots, because methodType is
            // compared with QMetaMethod::Method.
            for (int i = 0; !found && i < meta->methodCount(); ++i)
                found = meta->method(i).name() == entry->name && meta->method(i).methodType() == QMetaMethod::Method;
            QVERIFY2(found, qPrintable(name));
        }
        const QStringList events = {"OnActivate", "OnClick", "OnCreate", "OnDblClick", "OnDestroy", "OnDeactivate", "OnKeyPress", "OnPaint"};
        // Events are numbered one after another from 201, in the listed order: OnClick is 202,
        // OnDblClick 204, OnKeyPress 207.
        QCOMPARE(static_cast<int>(eventTable().size()), events.size());
        for (int i = 0; i < events.size(); ++i) {
            QCOMPARE(eventTable()[static_cast<std::size_t>(i)].id, 201 + i);
            QCOMPARE(QString::fromLatin1(eventTable()[static_cast<std::size_t>(i)].name), events[i]);
            // OnKeyPress takes a short& so a handler can replace the key; every other event signal
            // takes no arguments.
            QVERIFY(meta->indexOfSignal(events[i].toLatin1() + (events[i] == "OnKeyPress" ? "(short&)" : "()")) >= 0);
        }
    }

    void invokeByDispatchId()
    {
        ZentMain c;
        // Invoke returns a list: index 0 is the result code, 1 the value, and 2 the error text
        // when the call fails.
        auto put = c.Invoke(25, DispatchPropertyPut, {3});
        QCOMPARE(put[0].toLongLong(), kOk);
        QCOMPARE(c.Invoke(25, DispatchPropertyGet)[1].toInt(), 3);
        QCOMPARE(c.Invoke(-518, DispatchPropertyGet)[1].toString(), QStringLiteral("ZENT 1.3"));
        QCOMPARE(c.Invoke(27, DispatchMethod, {11})[1].toString(), QString());
        QCOMPARE(c.Invoke(999, DispatchMethod)[0].toLongLong(), kMemberNotFound);
        // FingerIndex (221) has no put, so a put is answered as member not found rather than as a
        // failure.
        QCOMPARE(c.Invoke(221, DispatchPropertyPut, {1})[0].toLongLong(), kMemberNotFound); // read-only
        // MatchFinger takes two templates, so a call with only one argument is a parameter-count
        // error.
        QCOMPARE(c.Invoke(22, DispatchMethod, {"a"})[0].toLongLong(), kBadParamCount);
        // An engine error becomes a failing result carrying its text.
        const auto bad = c.Invoke(34, DispatchMethod, {"not a template"});
        QCOMPARE(bad[0].toLongLong(), kFail);
        QVERIFY(!bad[2].toString().isEmpty());
    }

    void eventsReachTheSinkAndKeyIsWrittenBack()
    {
        ZentMain c;
        RecordingSink sink;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        // Without a sink the key is still recorded; the same key event is sent again below.
        QCoreApplication::sendEvent(&c, &press); // no sink: nothing sent, key kept
        QCOMPARE(c.lastKey(), int('a'));
        c.Advise(&sink);
        sink.key = 'Z';
        QCoreApplication::sendEvent(&c, &press);
        QCOMPARE(sink.events.last(), 207);
        QCOMPARE(sink.lastArgs.value(0).toInt(), int('a'));
        // The sink answered 'Z', and the control keeps that key in place of the 'a' it was given.
        QCOMPARE(c.lastKey(), int('Z'));
        QTest::mouseClick(&c, Qt::LeftButton);
        QCOMPARE(sink.events.last(), 202);
        QTest::mouseDClick(&c, Qt::LeftButton);
        // contains() instead of last(), because a double-click also delivers press and click
        // events around OnDblClick.
        QVERIFY(sink.events.contains(204));
        c.Unadvise();
        // After Unadvise a click must add nothing to the log.
        const qsizetype seen = sink.events.size();
        QTest::mouseClick(&c, Qt::LeftButton);
        QCOMPARE(sink.events.size(), seen);
    }

    void initSensorCodes()
    {
        ZentMain c;
        // With no folder there is no reader. InitSensor then returns the engine's StartNoReader
        // code and the engine stays inactive.
        c.engine().SetImageFolder("/nonexistent/zent-test");
        QCOMPARE(c.InitSensor(), int(fp::StartNoReader));
        QVERIFY(!c.engine().Active());
        zent::test::PressFolder folder;
        c.engine().SetImageFolder(folder.path().toStdString());
        QCOMPARE(c.InitSensor(), 0);
        QVERIFY(c.engine().Active());
        // A second call on an active engine also gives 0.
        QCOMPARE(c.InitSensor(), 0); // already active
        // The serial number names the folder the engine reads from.
        QVERIFY(c.property("SensorSN").toString().contains(QStringLiteral("folder:")));
    }

    void templatesThroughTheEngine()
    {
        REQUIRE_FVC();
        ZentMain c;
        zent::test::PressFolder folder;
        c.engine().SetImageFolder(folder.path().toStdString());
        // AddImageFile turns an image file into a template. GetTemplateString then returns that
        // template as text, and the saves below use it.
        QVERIFY(c.AddImageFile(zent::test::fvcImage(1, 1), 500));
        const QString first = c.GetTemplateString();
        QVERIFY(!first.isEmpty());
        QTemporaryDir out;
        QVERIFY(c.SaveFingerTemplateAsBMP(out.filePath("a.bmp")));
        QVERIFY(c.SaveFingerTemplateAsJPG(out.filePath("a.jpg")));
        QVERIFY(QFileInfo(out.filePath("a.jpg")).size() > 0);
        // Saving into a folder that does not exist fails instead of creating the folder.
        QVERIFY(!c.SaveFingerTemplateAsBMP(out.filePath("missing-folder/a.bmp")));
        QVERIFY(c.AddImageFile(zent::test::fvcImage(1, 2), 0));
        const QString same = c.GetTemplateString();
        QVERIFY(c.AddImageFile(zent::test::fvcImage(2, 1), 0));
        const QString other = c.GetTemplateString();
        // Impressions 1 and 2 of finger 1 match each other; finger 2 does not match finger 1.
        QVERIFY(c.MatchFinger(first, same));
        QVERIFY(!c.MatchFinger(first, other));
        QVERIFY(!c.AddImageFile(out.filePath("nothing.tif"), 0));

        // DecodeTemplate gives raw bytes, and EncodeTemplate turns them back into the same text.
        // CompressTemplate gives the same bytes as DecodeTemplate.
        const QVariant bytes = c.DecodeTemplate(first);
        QCOMPARE(bytes.typeId(), int(QMetaType::QByteArray));
        QCOMPARE(c.EncodeTemplate(bytes), first);
        QCOMPARE(c.CompressTemplate(first).toByteArray(), bytes.toByteArray());
        // A byte list, as a script host would pass it.
        QVariantList list;
        // Going through unsigned char turns bytes of 0x80 and above into 128..255 rather than
        // negative numbers.
        for (char b : bytes.toByteArray())
            list << int(static_cast<unsigned char>(b));
        QCOMPARE(c.EncodeTemplate(list), first);
    }

    void addImageFileWithoutScanner()
    {
        REQUIRE_FVC();
        ZentMain c;
        c.engine().SetImageFolder("/nonexistent/zent-test");
        Prompts::clearShown();
        // Without a scanner the call fails, and exactly one prompt is recorded.
        QVERIFY(!c.AddImageFile(zent::test::fvcImage(1, 1), 500));
        QCOMPARE(Prompts::shown().size(), 1);
    }

    void verifyWithoutOrWithBadReference()
    {
        ZentMain c;
        Prompts::clearShown();
        // An empty RegisterTemplate makes Verify return false at once, with no prompt. An
        // undecodable one fails with one prompt.
        QVERIFY(!c.Verify()); // no reference: no dialog, no message
        QVERIFY(Prompts::shown().isEmpty());
        c.setProperty("RegisterTemplate", "not a template");
        QVERIFY(!c.Verify());
        QCOMPARE(Prompts::shown().size(), 1);
    }

    void languageFileStaysInItsFolder()
    {
        ZentMain c;
        // Only a bare file name inside the language folder is accepted. A path that climbs out of
        // the folder, an absolute path and an unknown name all fail.
        QVERIFY(c.SetLanguageFile(QStringLiteral("zent.en")));
        QVERIFY(!c.SetLanguageFile(QStringLiteral("../control/zent.en")));
        QVERIFY(!c.SetLanguageFile(QStringLiteral("/etc/passwd")));
        QVERIFY(!c.SetLanguageFile(QStringLiteral("no-such.lang")));
    }

    void createdByProgIdAfterRegistering()
    {
        Dl_info info{};
        // dladdr on a function of ZentMain gives the shared library that contains it, and that
        // library's absolute path is what gets registered.
        QVERIFY(dladdr(reinterpret_cast<const void*>(&ZentMain::languageFolder), &info));
        const QString library = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteFilePath();
        component::ComponentHost host;
        // Creation by ProgID fails until the library is registered.
        QVERIFY(host.create(QStringLiteral("Zent.ZentMain")) == nullptr);
        QCOMPARE(host.registerLibrary(library), 0L);
        const auto entry = component::ComponentRegistry().find(QStringLiteral("{E9A5302A-F08E-4929-9717-79CDC84F2490}"));
        QVERIFY(entry);
        QCOMPARE(entry->progId, QStringLiteral("Zent.ZentMain"));
        QCOMPARE(entry->library, library);
        QCOMPARE(entry->threadingModel, QStringLiteral("Apartment"));
        QCOMPARE(entry->miscStatus, 0x12000);

        // DllCanUnloadNow is looked up in the global symbol scope. It gives 0 while no object
        // lives and 1 while one does.
        auto canUnload = reinterpret_cast<long (*)()>(dlsym(RTLD_DEFAULT, "DllCanUnloadNow"));
        QVERIFY(canUnload);
        QCOMPARE(canUnload(), 0L);
        // The CLSID also works in lower case, while the registry entry above uses upper case, so
        // lookup by CLSID ignores case.
        for (const QString& name : {QStringLiteral("Zent.ZentMain"), QStringLiteral("{e9a5302a-f08e-4929-9717-79cdc84f2490}")}) {
            QObject* object = host.create(name);
            QVERIFY2(object, qPrintable(host.error()));
            QCOMPARE(canUnload(), 1L);
            // Late bound, by name.
            int count = 0;
            // Late binding by name alone; the returned count is not checked, because only the
            // call's success matters here.
            QVERIFY(QMetaObject::invokeMethod(object, "InitSensor", Q_RETURN_ARG(int, count)));
            QCOMPARE(object->property("EnrollCount").toInt(), 4);
            // Deleting the object brings DllCanUnloadNow back to 0.
            delete object;
            QCOMPARE(canUnload(), 0L);
        }

        QCOMPARE(host.unregisterLibrary(library), 0L);
        QVERIFY(host.create(QStringLiteral("Zent.ZentMain")) == nullptr);
        // After unregistering, create returns null and the error says the class is not registered.
        QVERIFY(host.error().contains(QStringLiteral("not registered")));
        QVERIFY(!component::ComponentRegistry().find(QStringLiteral("{E9A5302A-F08E-4929-9717-79CDC84F2490}")));
    }
};

QTEST_MAIN(ZentMainTest)
#include "ZentMainTest.moc"

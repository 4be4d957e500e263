// zent-host: a small container for the scanner control. It creates the control by ProgID (or class id)
// through the user's component registry and calls members late-bound, one per argument:
//
//   zent-host --register /path/libzent.so          register the library's class
//   zent-host EnrollCount=3 EnrollCount             put, then get a property
//   zent-host "MatchFinger(T1,T2)" "#22(T1,T2)"     call a method by name or by dispatch id
//   zent-host --sink --key 65 --show                print events; OnKeyPress answers key 65
//
// Prints one line per call ("Name = value", or "Name failed 0x........: error") and ends with 1 when
// any call failed.
#include <QApplication>
#include <QCommandLineParser>
#include <QTextStream>
#include <QVariant>
#include <QWidget>

#include "HostCall.h"
#include "component/ComponentHost.h"

namespace {

// Prints every event it gets; answers OnKeyPress with a fixed key when asked to.
class PrintingSink : public QObject {
    Q_OBJECT
public:
    explicit PrintingSink(int key)
        : m_key(key)
    {
    }
    Q_INVOKABLE QVariant Invoke(int dispId, const QVariantList& args)
    {
        QStringList shown;
        for (const QVariant& a : args)
            shown << a.toString();
        QTextStream(stdout) << "event " << dispId << "(" << shown.join(QLatin1Char(',')) << ")" << Qt::endl;
        if (dispId == 207 && m_key >= 0)
            return m_key;
        return {};
    }

private:
    int m_key;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zent-host"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Creates the scanner control and calls its members."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("register"), QStringLiteral("Register the library's classes."), QStringLiteral("library")});
    parser.addOption({QStringLiteral("unregister"), QStringLiteral("Unregister the library's classes."), QStringLiteral("library")});
    parser.addOption({QStringLiteral("create"), QStringLiteral("ProgID or class id to create (Zent.ZentMain)."), QStringLiteral("name"),
                      QStringLiteral("Zent.ZentMain")});
    parser.addOption({QStringLiteral("sink"), QStringLiteral("Connect an event sink that prints the events.")});
    parser.addOption({QStringLiteral("key"), QStringLiteral("Key the sink writes back for OnKeyPress."), QStringLiteral("code"),
                      QStringLiteral("-1")});
    parser.addOption({QStringLiteral("show"), QStringLiteral("Show the control and run until it is closed.")});
    parser.addPositionalArgument(QStringLiteral("calls"), QStringLiteral("Name, Name=value, Name(a,b), #id..."));
    parser.process(app);

    QTextStream out(stdout);
    zent::component::ComponentHost host;
    if (parser.isSet(QStringLiteral("register")) || parser.isSet(QStringLiteral("unregister"))) {
        const bool reg = parser.isSet(QStringLiteral("register"));
        const QString library = parser.value(reg ? QStringLiteral("register") : QStringLiteral("unregister"));
        const long hr = reg ? host.registerLibrary(library) : host.unregisterLibrary(library);
        out << (reg ? "DllRegisterServer" : "DllUnregisterServer") << " = 0x"
            << QString::number(static_cast<unsigned long>(hr) & 0xffffffffu, 16) << Qt::endl;
        return hr == 0 ? 0 : 1;
    }

    QObject* control = host.create(parser.value(QStringLiteral("create")));
    if (!control) {
        QTextStream(stderr) << "cannot create " << parser.value(QStringLiteral("create")) << ": " << host.error() << Qt::endl;
        return 2;
    }
    PrintingSink sink(parser.value(QStringLiteral("key")).toInt());
    if (parser.isSet(QStringLiteral("sink")))
        QMetaObject::invokeMethod(control, "Advise", Qt::DirectConnection, Q_ARG(QObject*, &sink));

    bool allOk = true;
    for (const QString& text : parser.positionalArguments()) {
        const auto call = zent::host::parseCall(text);
        if (!call) {
            out << text << " failed: not a call" << Qt::endl;
            allOk = false;
            continue;
        }
        const auto result = zent::host::runCall(control, *call);
        if (result.code == 0) {
            out << text << " = " << result.value << Qt::endl;
        } else {
            out << text << " failed 0x" << QString::number(static_cast<unsigned long>(result.code) & 0xffffffffu, 16)
                << ": " << result.error << Qt::endl;
            allOk = false;
        }
    }
    int rc = allOk ? 0 : 1;
    if (parser.isSet(QStringLiteral("show"))) {
        if (auto* widget = qobject_cast<QWidget*>(control)) {
            widget->show();
            app.exec();
        }
    }
    QMetaObject::invokeMethod(control, "Unadvise", Qt::DirectConnection);
    delete control;
    return rc;
}

#include "main.moc"

// tavoserver: one instance, stored settings, a database connection and its own row in table SERVER;
// then the identification service runs until SIGINT or SIGTERM. Without a display (or with
// --headless) it runs without windows, logging to its day files and to standard output.
#include <QCoreApplication>
#include <QSqlQuery>
#include <QTextStream>

#include "DataModule.h"
#include "DbSettings.h"
#include "EngineVersion.h"
#include "EventLog.h"
#include "HeadlessObserver.h"
#include "HeadlessServer.h"
#include "LogFolder.h"
#include "LogReporter.h"
#include "ServerIdentity.h"
#include "ServerOptions.h"
#include "SettingsStore.h"
#include "SingleInstance.h"
#include "StepPrinter.h"
#ifdef TAVO_WITH_CONSOLE
#include "ConsoleProgram.h"
#endif

namespace {

// Exit statuses: 2 when another instance is running, 3 when the database settings are missing or
// unusable, 1 for other failures before or during serving.
enum ExitCode { kExitOk = 0, kExitFailure = 1, kExitAlreadyRunning = 2, kExitNoSettings = 3 };

// Function-local statics: one stream per standard handle is made on first use and shared by every
// later write.
QTextStream& out()
{
    static QTextStream stream(stdout);
    return stream;
}

QTextStream& err()
{
    static QTextStream stream(stderr);
    return stream;
}

// Returns the row count as text, or "?" when the query fails or yields no row, so the summary line
// below is printed even when the count cannot be read. For example, countOf(storage, "USER") runs
// "SELECT COUNT(*) FROM USER".
QString countOf(tavo::Storage& storage, const char* table)
{
    auto query = storage.query({QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(table), {}});
    if (!query || !query->next())
        return QStringLiteral("?");
    return query->value(0).toString();
}

} // namespace

int main(int argc, char* argv[])
{
#ifdef TAVO_WITH_CONSOLE
    // With a display (and without --headless) the same server runs under the administration console.
    if (tavo::console::consoleWanted(argc, argv))
        return tavo::console::runConsole(argc, argv);
#endif
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tavoserver"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0"));
    // Options are parsed before the single-instance check, so --help, --version and a bad option
    // end the process even while another instance holds the lock.
    tavo::ServerOptions options = tavo::parseServerOptions(app);

    tavo::SingleInstance instance;
    if (!instance.acquire()) {
        err() << tavo::kAlreadyRunningMessage << Qt::endl;
        return kExitAlreadyRunning;
    }
    // Without a display the server goes headless regardless of --headless. In this build a request
    // for windows only prints the notice below and takes the same headless path.
    if (!options.headless && !tavo::displayAvailable())
        options.headless = true;
    if (!options.headless)
        out() << "The administration console is not part of this build; running the service without windows." << Qt::endl;

    tavo::SettingsStore store;
    auto settings = tavo::loadDbSettings(store);
    if (!settings) {
        err() << "Database settings in " << store.folder() << " are missing or unusable ("
              << QString::fromStdString(settings.error().message) << "); store them with: tavo-dbsetup configure"
              << Qt::endl;
        return kExitNoSettings;
    }
    // The settings section is open only for the two lookups below and is closed before logging or
    // the database is set up.
    store.RegOpen(QString::fromLatin1(tavo::kSettingsKey));
    const QString section = QString::fromLatin1(tavo::kSettingsSection);
    options.localIp = tavo::resolveLocalIp(options.localIp, store.RegRead(section, QStringLiteral("LocalIp")));
    // The stored LogFolder is read only when --log-folder was empty, so the command line wins.
    const QString logFolder = tavo::resolveLogFolder(
        options.logFolder.isEmpty() ? store.RegRead(section, QString::fromLatin1(tavo::kLogFolderSetting)) : options.logFolder);
    store.RegClose();

    // Order of construction: StepPrinter wraps the HeadlessObserver, the event log reports through
    // StepPrinter, and the DataModule reports through the LogReporter on that log. Each refers to
    // the one before it, so they are destroyed in reverse after the server.
    tavo::HeadlessObserver printer;
    tavo::StepPrinter observer(printer);
    tavo::EventLog eventLog(logFolder, observer);
    tavo::LogReporter reporter(eventLog);
    tavo::DataModule data(*settings, reporter);
    out() << "Connecting: " << tavo::maskedConnectionString(*settings) << Qt::endl;
    // Every failure up to the SERVER lookup returns before any listener or service object exists.
    if (!data.ConnectToDatabase()) {
        err() << "Cannot reach the database; the server ends." << Qt::endl;
        return kExitFailure;
    }
    if (auto opened = data.openSharedQueries(); !opened) {
        err() << "The database has no usable schema: " << QString::fromStdString(opened.error().message) << Qt::endl;
        return kExitFailure;
    }

    tavo::Storage& storage = data.storage();
    // Both lookups use the resolved address. An error in either ends the program, and when both
    // fail the server-id error is the one shown.
    const auto serverId = tavo::ServerId(storage, options.localIp);
    const auto zoneId = tavo::ServerZoneId(storage, options.localIp);
    if (!serverId || !zoneId) {
        err() << "Cannot read table SERVER: "
              << QString::fromStdString((!serverId ? serverId.error() : zoneId.error()).message) << Qt::endl;
        return kExitFailure;
    }
    // An empty id without an error means the query worked but no row matched. This is reported
    // apart from a read failure so the message can name the address that was tried.
    if (serverId->isEmpty()) {
        err() << "No row in table SERVER has the address "
              << (options.localIp.isEmpty() ? QStringLiteral("(none)") : options.localIp)
              << "; add one, or name this server's address with --local-ip or the LocalIp setting." << Qt::endl;
        return kExitFailure;
    }

    out() << "TAVO Engine Version : " << tavo::EngineVersion(tavo::defaultEngineLibraryPath()) << Qt::endl;
    out() << "DB Server : " << data.connectedServer() << "  DB : " << data.connectedDatabase() << Qt::endl;
    out() << "Server " << *serverId << " at " << options.localIp << ", zone " << *zoneId << ": "
          << countOf(storage, "USER") << " users, " << countOf(storage, "TEMPLATE") << " templates" << Qt::endl;
    out() << "Event log folder: " << eventLog.folder() << Qt::endl;

    // This stays kExitOk unless run() reports that the service could not start or serve.
    int code = kExitOk;
    {
        // The scope makes HeadlessServer and its listeners go away before this thread's database
        // connection is closed below.
        tavo::HeadlessServer server(data, eventLog, options);
        code = server.run();
    }
    out() << (code == kExitOk ? "Stopped." : "Ended without serving.") << Qt::endl;
    data.database().closeThisThread();
    return code;
}

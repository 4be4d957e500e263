// tavoserver: until the identification service is in place, the program proves the foundation:
// one instance, stored settings, a database connection, and its own row in table SERVER. It then
// stays up until SIGINT or SIGTERM.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSqlQuery>
#include <QTextStream>

#include <cstdio>

#include "DataModule.h"
#include "DbSettings.h"
#include "EngineVersion.h"
#include "HeadlessReporter.h"
#include "ServerIdentity.h"
#include "SettingsStore.h"
#include "ShutdownSignals.h"
#include "SingleInstance.h"

namespace {

enum ExitCode { kExitOk = 0, kExitFailure = 1, kExitAlreadyRunning = 2, kExitNoSettings = 3 };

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
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tavoserver"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("TAVO identification server"));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption localIpOption(QStringLiteral("local-ip"),
                                           QStringLiteral("The address this server is known by in table SERVER."),
                                           QStringLiteral("address"));
    const QCommandLineOption headlessOption(QStringLiteral("headless"), QStringLiteral("Run without windows."));
    parser.addOption(localIpOption);
    parser.addOption(headlessOption);
    parser.process(app);

    tavo::SingleInstance instance;
    if (!instance.acquire()) {
        err() << tavo::kAlreadyRunningMessage << Qt::endl;
        return kExitAlreadyRunning;
    }

    tavo::SettingsStore store;
    auto settings = tavo::loadDbSettings(store);
    if (!settings) {
        err() << "Database settings in " << store.folder() << " are missing or unusable ("
              << QString::fromStdString(settings.error().message) << "); store them with: tavo-dbsetup configure"
              << Qt::endl;
        return kExitNoSettings;
    }

    tavo::HeadlessReporter reporter;
    tavo::DataModule data(*settings, reporter);
    out() << "Connecting: " << tavo::maskedConnectionString(*settings) << Qt::endl;
    if (!data.ConnectToDatabase())
        return kExitFailure;
    if (auto opened = data.openSharedQueries(); !opened) {
        err() << "The database has no usable schema: " << QString::fromStdString(opened.error().message) << Qt::endl;
        return kExitFailure;
    }

    store.RegOpen(QString::fromLatin1(tavo::kSettingsKey));
    const QString localIp = tavo::resolveLocalIp(parser.value(localIpOption),
                                                 store.RegRead(QString::fromLatin1(tavo::kSettingsSection),
                                                               QStringLiteral("LocalIp")));
    store.RegClose();

    tavo::Storage& storage = data.storage();
    const auto serverId = tavo::ServerId(storage, localIp);
    const auto zoneId = tavo::ServerZoneId(storage, localIp);
    if (!serverId || !zoneId) {
        err() << "Cannot read table SERVER: "
              << QString::fromStdString((!serverId ? serverId.error() : zoneId.error()).message) << Qt::endl;
        return kExitFailure;
    }
    if (serverId->isEmpty()) {
        err() << "No row in table SERVER has the address " << (localIp.isEmpty() ? QStringLiteral("(none)") : localIp)
              << "; add one, or name this server's address with --local-ip or the LocalIp setting." << Qt::endl;
        return kExitFailure;
    }

    out() << "TAVO Engine Version : " << tavo::EngineVersion(tavo::defaultEngineLibraryPath()) << Qt::endl;
    out() << "DB Server : " << data.connectedServer() << "  DB : " << data.connectedDatabase() << Qt::endl;
    out() << "Server " << *serverId << " at " << localIp << ", zone " << *zoneId << ": "
          << countOf(storage, "USER") << " users, " << countOf(storage, "TEMPLATE") << " templates" << Qt::endl;
    out() << "Running; stop with Ctrl+C or SIGTERM." << Qt::endl;

    tavo::ShutdownSignals shutdown;
    if (!shutdown.install()) {
        err() << "Cannot watch for SIGINT/SIGTERM" << Qt::endl;
        return kExitFailure;
    }
    QObject::connect(&shutdown, &tavo::ShutdownSignals::shutdownRequested, &app, [](int) { QCoreApplication::quit(); });
    const int code = app.exec();
    out() << "Stopped." << Qt::endl;
    data.database().closeThisThread();
    return code;
}

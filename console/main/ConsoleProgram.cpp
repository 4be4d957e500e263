/*
 * Decides whether a start opens windows and, if it does, runs the console from start to exit.
 * runConsole keeps a fixed order: one instance, then stored database settings (through the setup
 * window when they fail), then the log folder and local address from the settings store, then the
 * database connection and its shared queries, and finally the server core, context, main window
 * and login. The server opens and the event loop runs only after the login is accepted. When the
 * loop ends, the server closes inside the inner scope, and the thread's database connection closes
 * last.
 */
#include "ConsoleProgram.h"

#include <QApplication>
#include <QScreen>
#include <QSqlQuery>

#include <cstring>

#include "ConsoleContext.h"
#include "ConsoleObserver.h"
#include "ConsoleServer.h"
#include "DataModule.h"
#include "DatabaseSetupWindow.h"
#include "DbSettings.h"
#include "EngineVersion.h"
#include "EventLog.h"
#include "HousekeepingTimers.h"
#include "LogFolder.h"
#include "LogReporter.h"
#include "LoginWindow.h"
#include "MainWindow.h"
#include "MessageBox.h"
#include "ServerIdentity.h"
#include "ServerOptions.h"
#include "ServiceWindow.h"
#include "SettingsStore.h"
#include "ShutdownSignals.h"
#include "SingleInstance.h"
#include "WindowReporter.h"

namespace tavo::console {
namespace {

// These are the process exit statuses runConsole returns; kExitNoSettings covers both a cancelled
// setup window and settings that still fail to load afterwards.
enum ExitCode { kExitOk = 0, kExitFailure = 1, kExitAlreadyRunning = 2, kExitNoSettings = 3 };

} // namespace

bool consoleWanted(int argc, char** argv)
{
    // The loop starts at 1 to skip the program name; any one of these flags sends the run down the
    // path without windows, whether or not a display exists.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--headless") == 0 || std::strcmp(argv[i], "-h") == 0
            || std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-v") == 0
            || std::strcmp(argv[i], "--version") == 0)
            return false;
    return displayAvailable();
}

int runConsole(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tavoserver"));
    QApplication::setApplicationVersion(QStringLiteral("1.0.0"));
    // The main window's closed signal ends the loop explicitly further down, so closing the last
    // window must not quit on its own.
    QApplication::setQuitOnLastWindowClosed(false);
    // These types are registered so the observer's signals that carry them can cross threads as
    // queued calls.
    qRegisterMetaType<tavo::IdentifiedUser>();
    qRegisterMetaType<QList<tavo::TransactionRow>>();
    ServerOptions options = parseServerOptions(app);

    SingleInstance instance;
    // A second instance shows a warning and exits with kExitAlreadyRunning before the settings or
    // the database are touched.
    if (!instance.acquire()) {
        MessageBox::warning(nullptr, QString::fromLatin1(kAlreadyRunningMessage));
        return kExitAlreadyRunning;
    }

    SettingsStore store;
    if (!DatabaseSetupWindow::runAtStart(store))
        return kExitNoSettings;
    auto settings = loadDbSettings(store);
    if (!settings) {
        MessageBox::error(nullptr, QString::fromLatin1(kUnableToConnectMessage)
                                       + QString::fromStdString(settings.error().message));
        return kExitNoSettings;
    }
    store.RegOpen(QString::fromLatin1(kSettingsKey));
    const QString section = QString::fromLatin1(kSettingsSection);
    // The command-line address and the stored LocalIp both go to resolveLocalIp. The log folder
    // uses the stored setting only when no folder was given on the command line.
    options.localIp = resolveLocalIp(options.localIp, store.RegRead(section, QStringLiteral("LocalIp")));
    const QString logFolder = resolveLogFolder(
        options.logFolder.isEmpty() ? store.RegRead(section, QString::fromLatin1(kLogFolderSetting)) : options.logFolder);
    store.RegClose();

    ConsoleObserver observer;
    WindowReporter boxes;
    EventLog eventLog(logFolder, observer);
    LogReporter reporter(eventLog, &boxes);
    DataModule data(*settings, reporter);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool connected = static_cast<bool>(data.ConnectToDatabase());
    QApplication::restoreOverrideCursor();
    if (!connected) {
        QApplication::processEvents(); // the queued error box, if the report came from elsewhere
        return kExitFailure;
    }
    if (auto opened = data.openSharedQueries(); !opened) {
        MessageBox::error(nullptr, QStringLiteral("The database has no usable schema: ")
                                       + QString::fromStdString(opened.error().message));
        return kExitFailure;
    }

    // The inner scope destroys the server, context and windows before this thread's database
    // connection is closed below.
    int code = kExitOk;
    {
        ConsoleServer server(data, eventLog, reporter, options);
        // The context borrows the server's service, so it must be destroyed before the server;
        // declaring it after the server gives that order.
        ConsoleContext context(data.storage(), store, eventLog, &server.service());
        MainWindow window(context, observer,
                          MainWindowSetup{options.localIp, &server.clients(), data.connectedServer(),
                                          data.connectedDatabase(), EngineVersion(defaultEngineLibraryPath())});
        {
            LoginWindow login(data.storage());
            // The login runs before server.open, so a cancelled login leaves the station port,
            // spool and timers unopened.
            if (login.exec() != QDialog::Accepted)
                return kExitOk; // Cancel: the program ends before the main window is usable
        }
        server.open();
        // The periodic purge runs through the service window, shown over the main window. The
        // lambda captures locals by reference; the timers belong to server, and server.close runs
        // while those locals still exist.
        server.timers().setPurgeRunner([&server, &observer, &window] {
            ServiceWindow::runPurge(server.service(), observer, &window);
        });
        // The connection is queued, so the loop ends after the close handler has returned rather
        // than inside it.
        QObject::connect(&window, &MainWindow::closed, &app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        // SIGTERM and SIGINT end the console as they end the headless server: the service stops in order below.
        // exit, not quit: quit would first ask the windows to close, and the main window asks the exit question.
        ShutdownSignals shutdown;
        if (shutdown.install())
            QObject::connect(&shutdown, &ShutdownSignals::shutdownRequested, &app, [] { QCoreApplication::exit(0); });
        // Maximised; without a window manager (a bare X server) the window takes the screen's free area itself.
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            window.setGeometry(screen->availableGeometry());
        window.showMaximized();
        window.startAfterLogin();
        // The value given to QCoreApplication::exit becomes the program's exit status.
        code = QApplication::exec();
        // This close runs while the main window and context still exist, before the scope destroys
        // them in reverse order.
        server.close();
    }
    // The connection this thread used stays open until every user of data.storage() above has been
    // destroyed.
    data.database().closeThisThread();
    return code;
}

} // namespace tavo::console

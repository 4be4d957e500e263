// tavo-console-bench: the console on a real display (run-console.sh starts it under xvfb-run) against a
// configured database. Measures the time from the login to a usable main window (shown, server
// information with the zone's counts in place), the service start, and the main window's longest
// event-loop stall during the service start, while idle and while a load generator (tavo-terminal load) identifies at full rate.
//   tavo-console-bench TERMINAL_PROGRAM PORT TERMINALS REQUESTS PROBE...
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "ConsoleContext.h"
#include "ConsoleObserver.h"
#include "ConsolePassword.h"
#include "ConsoleServer.h"
#include "DataModule.h"
#include "DbSettings.h"
#include "EventLog.h"
#include "LogReporter.h"
#include "LoginWindow.h"
#include "MainWindow.h"
#include "MessageBox.h"
#include "ServiceController.h"
#include "SettingsStore.h"
#include "Storage.h"
#include "WindowReporter.h"

namespace {

using namespace tavo;

constexpr int kTickMs = 5;

// Gaps between ticks of a short timer on the window thread: how long the loop was kept from running.
class StallMonitor {
public:
    StallMonitor()
    {
        m_timer.setInterval(kTickMs);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_gapsMs.push_back(double(now - m_last) / 1e6 - kTickMs);
            m_last = now;
        });
    }
    void start()
    {
        m_gapsMs.clear();
        m_clock.start();
        m_last = 0;
        m_timer.start();
    }
    void stop() { m_timer.stop(); }
    void print(const char* what)
    {
        std::sort(m_gapsMs.begin(), m_gapsMs.end());
        auto at = [this](double q) { return m_gapsMs.empty() ? 0.0 : m_gapsMs[size_t(q * double(m_gapsMs.size() - 1))]; };
        std::printf("%-22s ticks %6zu  stall p50 %6.1f ms  p99 %6.1f ms  max %7.1f ms\n", what, m_gapsMs.size(), at(0.5),
                    at(0.99), at(1.0));
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    std::vector<double> m_gapsMs;
};

int fail(const char* message)
{
    std::fprintf(stderr, "tavo-console-bench: %s\n", message);
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    qRegisterMetaType<IdentifiedUser>();
    qRegisterMetaType<QList<TransactionRow>>();
    console::MessageBox::setTestMode(true);
    const QStringList args = QApplication::arguments();
    if (args.size() < 6)
        return fail("usage: TERMINAL_PROGRAM PORT TERMINALS REQUESTS PROBE...");

    SettingsStore store;
    auto settings = loadDbSettings(store);
    if (!settings)
        return fail("no database settings");
    console::ConsoleObserver observer;
    console::WindowReporter boxes;
    EventLog eventLog(QDir::temp().filePath(QStringLiteral("tavo-console-bench-log")), observer);
    LogReporter reporter(eventLog, &boxes);
    DataModule data(*settings, reporter);
    if (!data.ConnectToDatabase() || !data.openSharedQueries())
        return fail("no database");
    const QString password = QStringLiteral("Bench#2026");
    const Statement storePassword{QStringLiteral("INSERT INTO SYSSETTING(SYS_ID, SYS_VALUE) VALUES ('9', ?)"
                                                 " ON DUPLICATE KEY UPDATE SYS_VALUE = VALUES(SYS_VALUE)"),
                                  {ConsolePassword::hash(password, 1000)}};
    if (!data.storage().query(storePassword))
        return fail("cannot store the console password");

    ServerOptions options;
    options.localIp = QStringLiteral("127.0.0.1");
    options.ports = ListenerPorts{quint16(args[2].toUInt()), 0, 0, 0};
    int code = 0;
    {
        console::ConsoleServer server(data, eventLog, reporter, options);
        console::ConsoleContext context(data.storage(), store, eventLog, &server.service());
        QElapsedTimer clock;
        {
            console::LoginWindow login(data.storage());
            login.show();
            if (!QTest::qWaitForWindowExposed(&login, 30000))
                return fail("the login window never showed");
            QTest::keyClicks(login.passwordBox(), password);
            clock.start();
            QTest::mouseClick(login.loginButton(), Qt::LeftButton);
            if (login.result() != QDialog::Accepted)
                return fail("login refused");
        }
        console::MainWindow window(context, observer,
                                   console::MainWindowSetup{options.localIp, &server.clients(), data.connectedServer(),
                                                            data.connectedDatabase(), QStringLiteral("1.0.0")});
        server.open();
        window.show();
        window.startAfterLogin();
        const bool exposed = QTest::qWaitForWindowExposed(&window, 60000);
        const qint64 shownMs = clock.elapsed();
        if (!exposed || !QTest::qWaitFor([&] { return window.startupDone(); }, 120000))
            return fail("the main window never became usable");
        std::printf("login -> main window shown   %7lld ms\n", shownMs);
        std::printf("login -> usable (counts in)  %7lld ms  (users %s, templates %s)\n", clock.elapsed(),
                    qPrintable(window.label(QStringLiteral("labusernum"))->text()),
                    qPrintable(window.label(QStringLiteral("labfpnum"))->text()));

        StallMonitor monitor;
        QElapsedTimer start;
        start.start();
        monitor.start();
        window.action(QStringLiteral("mmService"))->trigger();
        monitor.stop();
        if (!server.service().running())
            return fail(qPrintable(QStringLiteral("the service did not start: ") + console::MessageBox::lastText()));
        std::printf("service start (modal)        %7lld ms\n", start.elapsed());
        monitor.print("during service start");

        monitor.start();
        QTest::qWait(3000);
        monitor.stop();
        monitor.print("idle, service running");

        QProcess load;
        load.setProcessChannelMode(QProcess::MergedChannels);
        QStringList loadArgs{QStringLiteral("--server"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"), args[2],
                             QStringLiteral("--from"), QStringLiteral("127.0.0.2"), QStringLiteral("--spread-from"),
                             QStringLiteral("load"), QStringLiteral("--terminals"), args[3], QStringLiteral("--requests"),
                             args[4]};
        loadArgs += args.mid(5);
        monitor.start();
        load.start(args[1], loadArgs);
        if (!QTest::qWaitFor([&] { return load.state() == QProcess::NotRunning; }, 600000))
            code = fail("the load did not end within 10 minutes");
        monitor.stop();
        monitor.print("under load");
        std::printf("load said: %s\n", load.readAll().simplified().constData());
        // The grid follows on its own refresh: how long after the load it shows the day's rows.
        QElapsedTimer grid;
        grid.start();
        (void)QTest::qWaitFor([&] { return window.transactionGrid()->model()->rowCount() > 0; }, 15000);
        std::printf("transaction rows shown %d, %lld ms after the load ended\n",
                    window.transactionGrid()->model()->rowCount(), grid.elapsed());

        window.action(QStringLiteral("mmService"))->trigger();
        server.close();
        console::MessageBox::setNextAnswer(console::MessageBox::Answer::Yes);
        window.close();
    }
    data.database().closeThisThread();
    return code;
}

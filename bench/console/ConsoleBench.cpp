// tavo-console-bench: the console on a real display (run-console.sh starts it under xvfb-run) against a
// configured database. Measures the time from the login to a usable main window (shown, server
// information with the zone's counts in place), the service start, and the main window's longest
// event-loop stall during the service start, while idle and while a load generator (tavo-terminal load) identifies at full rate.
// The client timer ticks every second here and the load goes on for LOAD_SECONDS (default 70), so that the timed
// template refresh (SYSSETTING 8, one minute in run-console.sh) and the client timer fall into the measured time.
//   tavo-console-bench TERMINAL_PROGRAM PORT TERMINALS REQUESTS PROBE...
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <sys/syscall.h>
#include <unistd.h>
#include <cstdio>
#include <vector>

#include "ConsoleContext.h"
#include "ConsoleObserver.h"
#include "ConsolePassword.h"
#include "ConsoleServer.h"
#include "DataModule.h"
#include "DbSettings.h"
#include "EventLog.h"
#include "HousekeepingTimers.h"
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

// The window thread's own account from the kernel (/proc/self/task/TID/schedstat): time on a CPU and
// time runnable but waiting for one, in nanoseconds; zeros where the kernel keeps no such account.
struct ThreadTimes {
    qint64 cpuNs = 0;
    qint64 waitNs = 0;
};

ThreadTimes threadTimes(const QString& schedstat)
{
    QFile file(schedstat);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> fields = file.readAll().simplified().split(' ');
    return fields.size() >= 2 ? ThreadTimes{fields[0].toLongLong(), fields[1].toLongLong()} : ThreadTimes{};
}

// Gaps between ticks of a short timer on the window thread: how long the loop was kept from running.
// Each gap is split by the kernel's account: on a CPU (the window's own work), waiting for a CPU (the
// machine is busy), and asleep beyond the timer's interval (blocked: a lock, the database, a file).
class StallMonitor {
public:
    StallMonitor()
        : m_schedstat(QStringLiteral("/proc/self/task/%1/schedstat").arg(::syscall(SYS_gettid))),
          m_syscallFile(QStringLiteral("/proc/self/task/%1/syscall").arg(::syscall(SYS_gettid))),
          m_tid(::syscall(SYS_gettid)), m_stacksLeft(qEnvironmentVariableIntValue("STALL_STACKS"))
    {
        m_timer.setInterval(kTickMs);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            const ThreadTimes times = threadTimes(m_schedstat);
            Gap gap;
            gap.stallMs = double(now - m_last) / 1e6 - kTickMs;
            gap.cpuMs = double(times.cpuNs - m_lastTimes.cpuNs) / 1e6;
            gap.waitMs = double(times.waitNs - m_lastTimes.waitNs) / 1e6;
            gap.blockedMs = std::max(0.0, double(now - m_last) / 1e6 - gap.cpuMs - gap.waitMs - kTickMs);
            m_gaps.push_back(gap);
            m_last = now;
            m_lastTimes = times;
            m_lastTickNs = m_clock.nsecsElapsed();
        });
    }
    ~StallMonitor() { stop(); }
    void start()
    {
        m_gaps.clear();
        m_clock.start();
        m_last = 0;
        m_lastTimes = threadTimes(m_schedstat);
        m_lastTickNs = 0;
        m_asleepIn.clear();
        m_watching = true;
        // What the window thread sleeps in while it is late by more than 50 ms, sampled every 5 ms: the
        // number of its system call (7 poll, 202 futex: a lock, 0 read, 47 recvmsg, 45 recvfrom ...).
        m_watchdog = std::thread([this] {
            while (m_watching) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                if (m_clock.nsecsElapsed() - m_lastTickNs < 50'000'000)
                    continue;
                QFile file(m_syscallFile);
                if (!file.open(QIODevice::ReadOnly))
                    continue;
                const QByteArray call = file.readAll().simplified().split(' ').value(0);
                {
                    std::lock_guard lock(m_sampleMutex);
                    ++m_asleepIn[call.toStdString()];
                }
                // A diagnosis (it stops the program meanwhile, so not with the figures): STALL_STACKS=N prints
                // the window thread's stack the first N times it waits on a lock (futex) while late.
                if (call == "202" && m_stacksLeft > 0) {
                    --m_stacksLeft;
                    const QByteArray command = "gdb -q -batch -p " + QByteArray::number(m_tid)
                        + " -ex 'bt 25' 2>/dev/null | grep '^#' >&2; echo ---- >&2";
                    (void)std::system(command.constData());
                }
            }
        });
        m_timer.start();
    }
    void stop()
    {
        m_timer.stop();
        m_watching = false;
        if (m_watchdog.joinable())
            m_watchdog.join();
    }
    void print(const char* what)
    {
        if (m_gaps.empty())
            return;
        std::vector<double> stalls;
        double blockedMax = 0;
        for (const Gap& gap : m_gaps) {
            stalls.push_back(gap.stallMs);
            blockedMax = std::max(blockedMax, gap.blockedMs);
        }
        std::sort(stalls.begin(), stalls.end());
        auto at = [&](double q) { return stalls[size_t(q * double(stalls.size() - 1))]; };
        const Gap worst = *std::max_element(m_gaps.begin(), m_gaps.end(),
                                            [](const Gap& a, const Gap& b) { return a.stallMs < b.stallMs; });
        std::printf("%-22s ticks %6zu  stall p50 %6.1f ms  p99 %6.1f ms  max %7.1f ms\n", what, stalls.size(), at(0.5),
                    at(0.99), at(1.0));
        std::printf("%-22s   longest: on a CPU %.1f ms, waiting for a CPU %.1f ms, blocked %.1f ms;"
                    " longest blocked of any gap %.1f ms\n",
                    "", worst.cpuMs, worst.waitMs, worst.blockedMs, blockedMax);
        std::lock_guard lock(m_sampleMutex);
        if (m_asleepIn.empty())
            return;
        std::printf("%-22s   late by 50 ms or more, 5-ms samples of its system call:", "");
        for (const auto& [call, samples] : m_asleepIn)
            std::printf(" %s x%d", call.c_str(), samples);
        std::printf("\n");
    }

private:
    struct Gap {
        double stallMs = 0;
        double cpuMs = 0;
        double waitMs = 0;
        double blockedMs = 0;
    };
    QString m_schedstat;
    QString m_syscallFile;
    long m_tid;
    std::atomic<int> m_stacksLeft;
    std::atomic<qint64> m_lastTickNs{0};
    std::atomic<bool> m_watching{false};
    std::thread m_watchdog;
    std::mutex m_sampleMutex;
    std::map<std::string, int> m_asleepIn;
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    ThreadTimes m_lastTimes;
    std::vector<Gap> m_gaps;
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
        // The client timer at one tick a second instead of 50 s: it reads the database at every tick.
        server.timers().start(1000, HousekeepingTimers::kPurgeIntervalMs);
        int refreshes = 0;
        int clientTicks = 0;
        QObject::connect(&observer, &console::ConsoleObserver::eventLineAdded, [&](const QString& line) {
            refreshes += line.endsWith(QStringLiteral("Refresh User Data"));
        });
        QObject::connect(&observer, &console::ConsoleObserver::statusLineAdded, [&](const QString& line) {
            clientTicks += line.contains(QStringLiteral("ProcessOfflineClient"));
        });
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
        const int loadSeconds = qEnvironmentVariableIsSet("LOAD_SECONDS") ? qEnvironmentVariableIntValue("LOAD_SECONDS") : 70;
        QElapsedTimer loading;
        loading.start();
        refreshes = 0;
        clientTicks = 0;
        int rounds = 0;
        monitor.start();
        while (code == 0 && (rounds == 0 || loading.elapsed() < loadSeconds * 1000)) {
            load.start(args[1], loadArgs);
            if (!QTest::qWaitFor([&] { return load.state() == QProcess::NotRunning; }, 600000))
                code = fail("the load did not end within 10 minutes");
            ++rounds;
            if (rounds == 1)
                std::printf("load said: %s\n", load.readAll().simplified().constData());
        }
        monitor.stop();
        monitor.print("under load");
        std::printf("load: %d rounds in %lld s; timed refreshes %d, client timer ticks %d meanwhile\n", rounds,
                    loading.elapsed() / 1000, refreshes, clientTicks);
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

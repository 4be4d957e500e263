// The whole console on a real X display (run under xvfb-run by ctest): the program's start-up path
// against a scratch database, the login, the service started from the tool bar, one terminal at
// 127.0.0.2 identifying an enrolled finger, the identified-user panel and the transaction grid, and
// the service stopped again. Skips without an X display; a watchdog fails the program instead of
// letting it hang.
#include <gtest/gtest.h>

#include <QAction>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "ConsoleContext.h"
#include "ConsoleObserver.h"
#include "ConsolePassword.h"
#include "ConsoleServer.h"
#include "DataModule.h"
#include "Database.h"
#include "DbTest.h"
#include "EventLog.h"
#include "LogReporter.h"
#include "LoginWindow.h"
#include "MainWindow.h"
#include "MessageBox.h"
#include "ServerListeners.h"
#include "RecordingReporter.h"
#include "ServiceController.h"
#include "SettingsStore.h"
#include "Storage.h"
#include "SyntheticFinger.h"
#include "TerminalListener.h"
#include "TerminalRequestEncoder.h"
#include "WindowReporter.h"
#include "api/FpEngineX.h"

namespace tavo::test {
namespace {

// kWaitMs bounds each individual wait in the test. kWatchdog bounds the whole run, as a separate
// limit.
constexpr int kWaitMs = 30000;
constexpr auto kWatchdog = std::chrono::seconds(150);

// Ends the program with a failure when the test has not finished in time (a modal loop that never
// returns, a stuck socket): ctest sees a failure, never a hang.
class Watchdog {
public:
    // m_thread is declared last, so the mutex, condition variable and flag are constructed before
    // the thread body starts using them.
    Watchdog()
        : m_thread([this] {
              std::unique_lock lock(m_mutex);
              // The predicate form returns false only when the time runs out with m_finished still
              // unset. std::_Exit then ends the process without running destructors or atexit
              // handlers, and stderr, being unbuffered, still shows the line.
              if (!m_done.wait_for(lock, kWatchdog, [this] { return m_finished; })) {
                  std::fputs("[  FAILED  ] the whole-console run did not finish in time\n", stderr);
                  std::_Exit(1);
              }
          })
    {
    }
    // The flag is set under the lock before notify_all. A wake-up cannot slip between the
    // watcher's predicate check and its wait, and join waits for the watcher thread to return.
    ~Watchdog()
    {
        {
            std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_all();
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    std::thread m_thread;
};

// One terminal exchange from 127.0.0.2: the bytes the server sent before it closed.
QByteArray terminalExchange(quint16 port, const std::vector<std::uint8_t>& request)
{
    QTcpSocket socket;
    if (!socket.bind(QHostAddress(QStringLiteral("127.0.0.2")), 0)) {
        ADD_FAILURE() << "cannot bind 127.0.0.2";
        return {};
    }
    socket.connectToHost(QHostAddress(QStringLiteral("127.0.0.1")), port);
    if (!socket.waitForConnected(5000)) {
        ADD_FAILURE() << "no connection to the terminal port";
        return {};
    }
    socket.write(reinterpret_cast<const char*>(request.data()), qint64(request.size()));
    socket.waitForBytesWritten(5000);
    QByteArray reply;
    QElapsedTimer timer;
    timer.start();
    // Reading stops when the server closes the connection or after 15 s. Each waitForReadyRead
    // gives up after 200 ms, so the state is rechecked often.
    while (timer.elapsed() < 15000 && socket.state() == QAbstractSocket::ConnectedState) {
        socket.waitForReadyRead(200);
        reply += socket.readAll();
    }
    // The last readAll collects bytes that arrived together with the close.
    return reply + socket.readAll();
}

class WholeConsole : public DbTest {
protected:
    void SetUp() override
    {
        console::MessageBox::setTestMode(true);
        if (QGuiApplication::platformName() != QStringLiteral("xcb"))
            GTEST_SKIP() << "no X display (xvfb-run is not installed)";
        // If scratchOrSkip yields null, SetUp returns without building the database or storage,
        // and TearDown then finds m_database empty.
        m_settings = scratchOrSkip(QStringLiteral("console_display"));
        if (!m_settings)
            return;
        ASSERT_TRUE(m_home.isValid());
        m_database = std::make_unique<Database>(*m_settings);
        m_storage = std::make_unique<Storage>(*m_database, m_reporter);
        m_checks = m_storage.get();
        // Emptying every table first makes the counts on the window exact. For example,
        // "labusernum" must read "1" for the single USER row inserted below.
        emptyTables({"USER", "TEMPLATE", "DEPARTMENT", "SECTION", "ZONE", "SERVER", "DEVICE", "CLIENT", "GENERAL_LOG",
                     "SYSLOG", "DNS"});
        setSetting(6, QStringLiteral("0"));
        exec(QStringLiteral("INSERT INTO ZONE(ZN_ID, ZN_NAME) VALUES (1, 'zone1')"));
        exec(QStringLiteral("INSERT INTO SERVER(SVR_ID, SVR_NAME, SVR_IP, ZN_ID) VALUES (1, 'svr1', '127.0.0.1', 1)"));
        exec(QStringLiteral("INSERT INTO DEVICE(DEV_ID, DEV_IP, DEV_VALID, SVR_ID) VALUES (7, '127.0.0.2', 'Y', 1)"));
        exec(QStringLiteral("INSERT INTO USER(USER_ID, USER_NAME, ZN_ID, TZG_ID, USER_VALID) VALUES (101, 'user101', 1, 1, 'Y')"));
        fp::FpEngineX engine;
        // The enrolled template comes from impression 1 of synthetic finger 9101. The terminal
        // later sends impression 2 of the same finger, so the match has to come from the engine
        // rather than from identical bytes.
        const std::string text = templateOfImage(engine, syntheticFingerPgm(9101, 1));
        ASSERT_FALSE(text.empty());
        exec(QStringLiteral("INSERT INTO TEMPLATE(USER_ID, TPL_INDEX, TPL_DATA, DATE) VALUES (101, 0, ?, NOW())"),
             {QString::fromStdString(text)});
        // The login below types "Secret#42", which is the password whose hash is stored here in
        // setting 9.
        setSetting(9, ConsolePassword::hash(QStringLiteral("Secret#42"), 1000));
    }
    void TearDown() override
    {
        if (m_database)
            m_database->closeThisThread();
    }

    const DbSettings* m_settings = nullptr;
    std::unique_ptr<Database> m_database;
    RecordingReporter m_reporter;
    std::unique_ptr<Storage> m_storage;
    QTemporaryDir m_home;
};

// Returns the first tool-bar action with that object name, searching every tool bar in the window,
// or null when none has it.
QAction* toolBarAction(const console::MainWindow& window, const QString& name)
{
    for (QToolBar* bar : window.findChildren<QToolBar*>())
        for (QAction* action : bar->actions())
            if (action->objectName() == name)
                return action;
    return nullptr;
}

TEST_F(WholeConsole, LoginStartIdentifyStop)
{
    // Constructed first, so it is destroyed last and covers every step of the test, including the
    // destructors of the objects below.
    Watchdog watchdog;
    // The program's start-up path, as tavoserver builds it once the stored settings connect.
    SettingsStore store(m_home.path());
    console::ConsoleObserver observer;
    console::WindowReporter boxes;
    EventLog eventLog(m_home.filePath(QStringLiteral("TAVO LOG")), observer);
    LogReporter reporter(eventLog, &boxes);
    DataModule data(*m_settings, reporter);
    ASSERT_TRUE(data.ConnectToDatabase().ok());
    ASSERT_TRUE(data.openSharedQueries().ok());
    ServerOptions options;
    options.localIp = QStringLiteral("127.0.0.1");
    options.logFolder = m_home.filePath(QStringLiteral("TAVO LOG"));
    // The terminal port used later is read back from server.listeners() rather than fixed here.
    options.ports = ListenerPorts{0, 0, 0, 0};
    {
        // This scope makes the server, context and main window go away before closeThisThread runs
        // at the end of the test.
        console::ConsoleServer server(data, eventLog, reporter, options);
        console::ConsoleContext context(data.storage(), store, eventLog, &server.service());
        console::MainWindow window(context, observer,
                                   console::MainWindowSetup{options.localIp, &server.clients(), data.connectedServer(),
                                                            data.connectedDatabase(), QStringLiteral("1.0.0")});
        {
            // The login dialog lives in its own scope, so it is destroyed before the main window
            // is started.
            console::LoginWindow login(data.storage());
            login.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&login, kWaitMs));
            QTest::keyClicks(login.passwordBox(), QStringLiteral("Secret#42"));
            QTest::mouseClick(login.loginButton(), Qt::LeftButton);
            // On failure, the message shown to the user is printed, telling a refused login apart
            // from one that never ran.
            ASSERT_EQ(login.result(), QDialog::Accepted) << console::MessageBox::lastText().toStdString();
        }
        server.open();
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, kWaitMs));
        window.startAfterLogin();
        // startAfterLogin returns before its work is done, so the labels are read only once
        // startupDone reports true.
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.startupDone(); }, kWaitMs));
        EXPECT_EQ(window.label(QStringLiteral("lblZone"))->text(), QStringLiteral("zone1"));
        EXPECT_EQ(window.label(QStringLiteral("labusernum"))->text(), QStringLiteral("1"));

        QAction* service = toolBarAction(window, QStringLiteral("mmService"));
        ASSERT_NE(service, nullptr);
        service->trigger();
        // Triggering the action starts the service, and its text flips to the opposite command.
        // The second trigger below stops it and flips the text back.
        ASSERT_TRUE(server.service().running()) << console::MessageBox::lastText().toStdString();
        EXPECT_EQ(service->text(), QStringLiteral("Stop Service"));

        const int rowsBefore = window.transactionGrid()->model()->rowCount();
        // replied is atomic because the terminal thread writes it while the window thread's wait
        // predicate reads it. reply is read only after join, so it needs no guard.
        std::atomic<bool> replied = false;
        QByteArray reply;
        const quint16 port = server.listeners().terminals().port();
        // The exchange blocks: it runs beside the window thread, whose loop keeps the window live.
        std::thread terminal([&] {
            reply = terminalExchange(port, protocol::encodeVerifyRequest(7, 0, syntheticFingerPgm(9101, 2)));
            replied = true;
        });
        // qWaitFor keeps processing window-thread events while the exchange blocks on the other
        // thread. The join comes before the assertion, so the thread is never left running.
        const bool answered = QTest::qWaitFor([&] { return replied.load(); }, kWaitMs);
        terminal.join();
        ASSERT_TRUE(answered);
        // The reply must be exactly 48 bytes. On a mismatch its hex dump is printed.
        ASSERT_EQ(reply.size(), 48) << reply.toHex().toStdString();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return window.label(QStringLiteral("lblUserName"))->text() == QStringLiteral("user101"); }, kWaitMs));
        EXPECT_TRUE(window.label(QStringLiteral("lblUserId"))->text().endsWith(QStringLiteral("101")));
        // The transaction grid must gain a row for the identification, compared with the count
        // taken before the exchange.
        EXPECT_TRUE(QTest::qWaitFor([&] { return window.transactionGrid()->model()->rowCount() > rowsBefore; }, kWaitMs));

        service->trigger();
        EXPECT_FALSE(server.service().running());
        EXPECT_EQ(service->text(), QStringLiteral("Start Service"));
        server.close();
    }
    // Closes this thread's database connection after everything that used the data module has been
    // destroyed.
    data.database().closeThisThread();
}

} // namespace
} // namespace tavo::test

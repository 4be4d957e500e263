// The main window as an observer of the server core: the start-up step and the server information,
// the client list, reports from worker threads, the dropped second refresh, the exit question, a service
// start that leaves the window thread free.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableView>
#include <QApplication>
#include <QSqlQuery>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>
#include <QImage>
#include <QPixmap>

#include <chrono>
#include <future>
#include <thread>

#include "ConsoleContext.h"
#include "ConsoleFixture.h"
#include "ConsoleObserver.h"
#include "ConsoleServer.h"
#include "ConsoleTitles.h"
#include "HousekeepingTimers.h"
#include "DataModule.h"
#include "LogReporter.h"
#include "ServiceController.h"
#include "ServiceWindow.h"
#include "ZoneCache.h"
#include "ServiceTexts.h"
#include "WindowReporter.h"
#include "EventLog.h"
#include "MainWindow.h"
#include "MainWindowTexts.h"
#include "MessageBox.h"
#include "SettingsStore.h"

namespace tavo::test {
namespace {

using console::MainWindow;
using console::MessageBox;

// Builds a main window over the fixture's storage on emptied tables, with its own settings store,
// event log and observer; cases that need rows insert them before startUp reads the database.
class MainWindowTest : public ConsoleFixture {
protected:
    void SetUp() override
    {
        // The base skips the case when there is no scratch database; then nothing else is built
        // and the pointers stay null.
        ConsoleFixture::SetUp();
        if (!m_settings)
            return;
        // Rows left by earlier cases would change the zone, the counts and the client list.
        emptyTables({"CLIENT", "SERVER", "ZONE", "GENERAL_LOG", "TEMPLATE", "USER", "DEPARTMENT"});
        // These are built in this order because each takes the ones before it: the log reports
        // through the observer, the context joins storage, store and log, and the window uses the
        // context and the observer.
        m_store = std::make_unique<SettingsStore>(m_home.path());
        m_log = std::make_unique<EventLog>(m_home.path(), m_observer);
        m_context = std::make_unique<console::ConsoleContext>(*m_storage, *m_store, *m_log);
        // The setup's first field shows as lblIP; the third to fifth fields appear in the status
        // panels as database host, database name and engine version.
        m_window = std::make_unique<MainWindow>(
            *m_context, m_observer,
            console::MainWindowSetup{QStringLiteral("127.0.0.1"), nullptr, QStringLiteral("dbhost"),
                                     QStringLiteral("tavo_test"), QStringLiteral("1.0.0")});
    }
    void TearDown() override
    {
        // The window is destroyed while the connection it was built over is still open, before the
        // base closes this thread's connection.
        m_window.reset();
        ConsoleFixture::TearDown();
    }
    QString text(const char* label) { return m_window->label(QString::fromLatin1(label))->text(); }
    bool startUp()
    {
        // startAfterLogin returns before the start-up step ends, so startupDone is polled for up
        // to 20 s while events run.
        m_window->startAfterLogin();
        return QTest::qWaitFor([this] { return m_window->startupDone(); }, 20000);
    }

    console::ConsoleObserver m_observer;
    std::unique_ptr<SettingsStore> m_store;
    std::unique_ptr<EventLog> m_log;
    std::unique_ptr<console::ConsoleContext> m_context;
    std::unique_ptr<MainWindow> m_window;
};

TEST_F(MainWindowTest, NoServerRowShowsDashAndZeros)
{
    ASSERT_TRUE(startUp());
    EXPECT_EQ(text("lblIP"), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(text("lblZone"), QStringLiteral("-"));
    // Devices, users, logs and fingerprints all count zero on empty tables.
    for (const char* counter : {"lblDevices", "labusernum", "lblLogs", "labfpnum"})
        EXPECT_EQ(text(counter), QStringLiteral("0")) << counter;
    EXPECT_EQ(m_context->serverZoneId(), QStringLiteral("0"));
    EXPECT_EQ(m_context->serverId(), QStringLiteral("0"));
    EXPECT_EQ(m_window->windowTitle(), QString::fromLatin1(console::kMainCaption));
    EXPECT_EQ(m_window->statusPanel(4)->text(), QStringLiteral("  DB Server : dbhost  DB : tavo_test"));
    EXPECT_EQ(m_window->statusPanel(2)->text(), QStringLiteral("  TAVO Engine Version : 1.0.0"));
    // The window hosts one scanner control, never shown.
    const QWidget* control = m_window->findChild<QWidget*>(QStringLiteral("ZentMain"));
    ASSERT_NE(control, nullptr);
    EXPECT_FALSE(control->isVisible());
}

TEST_F(MainWindowTest, ServerRowWhoseZoneIsMissing)
{
    // The row's ids are kept even though zone 77 has no ZONE row; only the zone name falls back to
    // "-".
    exec(QStringLiteral("INSERT INTO SERVER(SVR_ID, SVR_NAME, SVR_IP, ZN_ID) VALUES (3, 'here', '127.0.0.1', 77)"));
    ASSERT_TRUE(startUp());
    EXPECT_EQ(text("lblZone"), QStringLiteral("-"));
    EXPECT_EQ(m_context->serverZoneId(), QStringLiteral("77"));
    EXPECT_EQ(m_context->serverId(), QStringLiteral("3"));
}

TEST_F(MainWindowTest, ZoneNameAndCounts)
{
    exec(QStringLiteral("INSERT INTO ZONE(ZN_ID, ZN_NAME) VALUES (5, 'North')"));
    exec(QStringLiteral("INSERT INTO SERVER(SVR_ID, SVR_NAME, SVR_IP, ZN_ID) VALUES (3, 'here', '127.0.0.1', 5)"));
    // A valid user in zone 5, which is the server's zone, is counted.
    exec(QStringLiteral("INSERT INTO USER(USER_ID, USER_NAME, DEP_ID, ZN_ID, USER_VALID) VALUES (1, 'A', 0, 5, 'Y')"));
    ASSERT_TRUE(startUp());
    EXPECT_EQ(text("lblZone"), QStringLiteral("North"));
    EXPECT_EQ(text("labusernum"), QStringLiteral("1"));
}

TEST_F(MainWindowTest, SecondRefreshIsDroppedWhileOneRuns)
{
    // The first request starts a refresh, and a second one while it runs is refused with false
    // rather than queued.
    EXPECT_TRUE(m_window->requestServerInformation());
    EXPECT_FALSE(m_window->requestServerInformation());
    ASSERT_TRUE(QTest::qWaitFor([this] { return !m_window->serverInformationBusy(); }, 20000));
    // Once the first refresh ends, a new one is accepted; waiting again lets it finish before
    // TearDown.
    EXPECT_TRUE(m_window->requestServerInformation());
    ASSERT_TRUE(QTest::qWaitFor([this] { return !m_window->serverInformationBusy(); }, 20000));
}

TEST_F(MainWindowTest, ReportsFromWorkerThreadsArriveQueued)
{
    // The CLIENT row has the same address that the worker reports in its client list.
    exec(QStringLiteral("INSERT INTO CLIENT(C_IP, DEV_ID, C_DATE, D_DATE) VALUES ('127.0.0.2', 4, NOW(), NOW())"));
    // Every report comes from a thread other than the window's, and join makes sure all of them
    // were sent before the test looks.
    std::thread worker([this] {
        m_log->WriteStatusLine(QStringLiteral("from a worker"));
        m_observer.clientList({QStringLiteral("127.0.0.2")});
        m_observer.counterChanged(Counter::BadFingerPrint, 3);
        m_observer.counterAdded(Counter::BadFingerPrint, 2); // an identification's increment lands on the value
    });
    worker.join();
    QAction* device = m_window->action(QStringLiteral("DeviceInformation1"));
    // The reports are applied only while qWaitFor runs the event loop, because they are queued to
    // the window thread.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_window->clientGrid()->model()->rowCount() == 1; }, 20000));
    EXPECT_EQ(text("lblClient"), QStringLiteral("1"));
    EXPECT_TRUE(device->isEnabled());
    // The counter is first set to 3 and then has 2 added: 3 + 2 = 5.
    EXPECT_EQ(text("lblBadFgr"), QStringLiteral("5"));
    // The status line holds the text after a prefix that ends in three spaces.
    EXPECT_TRUE(m_window->statusList()->toPlainText().endsWith(QStringLiteral("   from a worker")));
    EXPECT_EQ(m_window->clientGrid()->model()->index(0, 1).data().toString(), QStringLiteral("127.0.0.2"));

    exec(QStringLiteral("DELETE FROM CLIENT"));
    // Called on the window thread, the empty list takes effect at once: the count drops to 0 and
    // the device action is disabled without any wait.
    m_observer.clientList({});
    EXPECT_EQ(text("lblClient"), QStringLiteral("0"));
    EXPECT_FALSE(device->isEnabled());
}

TEST_F(MainWindowTest, AnsweringNoToTheExitQuestionKeepsTheWindow)
{
    m_window->show();
    // With no answer set, the exit question is answered No, so close() is refused.
    EXPECT_FALSE(m_window->close());
    EXPECT_TRUE(m_window->isVisible());
    EXPECT_EQ(MessageBox::lastText(), QStringLiteral("\r\nAre you sure you want to exit ?"));
    MessageBox::setNextAnswer(MessageBox::Answer::Yes);
    // With Yes queued, the same close goes through.
    EXPECT_TRUE(m_window->close());
}

// The console's service as the program builds it, on the scratch database, with ports of its own.
struct ConsoleService {
    // Members are built in declaration order: the reporter gets the window reporter, data
    // connects, and the outcome is stored in connected before the server is built over data.
    ConsoleService(const DbSettings& settings, EventLog& log)
        : reporter(log, &boxes), data(settings, reporter), connected(data.ConnectToDatabase().ok()),
          server(data, log, reporter, options())
    {
    }
    static ServerOptions options()
    {
        ServerOptions options;
        options.localIp = QStringLiteral("127.0.0.1");
        options.ports = ListenerPorts{0, 0, 0, 0};
        return options;
    }

    // Declared first because reporter is given its address.
    console::WindowReporter boxes;
    LogReporter reporter;
    DataModule data;
    // Whether ConnectToDatabase succeeded; each case asserts this before using the service.
    bool connected;
    console::ConsoleServer server;
};

TEST_F(MainWindowTest, StartWithoutAServerRowShowsTheAccountMessageAndStaysStopped)
{
    ConsoleService console(*m_settings, *m_log);
    ASSERT_TRUE(console.connected);
    DataModule& data = console.data;
    console::ConsoleServer& server = console.server;
    // This context is given the real service, which the fixture's context was built without.
    console::ConsoleContext context(data.storage(), *m_store, *m_log, &server.service());
    MainWindow window(context, m_observer,
                      console::MainWindowSetup{QStringLiteral("127.0.0.1"), nullptr, {}, {}, {}});
    // SetUp left SERVER empty, so the start is refused with the account error and the menu still
    // offers Start Service.
    window.mnServiceClick();
    EXPECT_FALSE(server.service().running());
    const auto shown = MessageBox::takeShown();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.first().text, QString::fromLatin1(kNoServerAccount));
    EXPECT_EQ(shown.first().kind, MessageBox::Kind::Error);
    EXPECT_EQ(window.action(QStringLiteral("mmService"))->text(), QStringLiteral("Start Service"));
    // Closes data's connection on this thread before the service is destroyed.
    data.database().closeThisThread();
}

// The template load waits behind a table lock that only the window thread lets go, once it sees the
// start at that step: the start ends because the window thread kept serving events meanwhile (a
// blocked window thread would see nothing; the lock then goes after 20 s and the test fails).
TEST_F(MainWindowTest, TheWindowThreadServesEventsWhileTheServiceStarts)
{
    // Zone and server rows let the start get past the account check and on to loading templates.
    exec(QStringLiteral("INSERT INTO ZONE(ZN_ID, ZN_NAME) VALUES (1, 'zone1')"));
    exec(QStringLiteral("INSERT INTO SERVER(SVR_ID, SVR_NAME, SVR_IP, ZN_ID) VALUES (1, 'svr1', '127.0.0.1', 1)"));
    ConsoleService console(*m_settings, *m_log);
    ASSERT_TRUE(console.connected);
    DataModule& data = console.data;
    console::ConsoleServer& server = console.server;

    // A second Database, so the lock is held on a connection of its own in another thread.
    Database lockDatabase(*m_settings);
    std::promise<bool> locked;
    std::promise<void> release;
    // The holder locks TEMPLATE, reports whether that worked, keeps the lock until released or for
    // at most 20 s, then closes its thread's connection.
    std::thread holder([&lockDatabase, &locked, released = release.get_future()] {
        if (auto db = lockDatabase.connection()) {
            QSqlQuery lock(*db);
            const bool ok = lock.exec(QStringLiteral("LOCK TABLES TEMPLATE WRITE"));
            locked.set_value(ok);
            if (ok) {
                released.wait_for(std::chrono::seconds(20));
                lock.exec(QStringLiteral("UNLOCK TABLES"));
            }
        } else {
            locked.set_value(false);
        }
        lockDatabase.closeThisThread();
    });
    // Blocks until the holder knows whether it holds the lock.
    const bool isLocked = locked.get_future().get();
    bool releasedByWindowThread = false;
    QTimer watch;
    // Every 10 ms, looks for a visible service window whose status label reads "Loading User
    // Data...", the step that waits on the lock, and then releases the lock from the window
    // thread.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* window = qobject_cast<console::ServiceWindow*>(widget);
            if (window && window->isVisible()
                && window->label(QString::fromLatin1(kStatusLabel))->text() == QStringLiteral("Loading User Data...")) {
                // Stopping first keeps a later tick from setting the promise a second time, since
                // set_value on a satisfied promise throws.
                watch.stop();
                releasedByWindowThread = true;
                release.set_value();
            }
        }
    });
    watch.start(10);
    // runService is called only when the lock is held, and it returns after the start ends; the
    // watch can fire in the meantime only if this thread keeps processing events.
    const bool started = isLocked
        && console::ServiceWindow::runService(server.service(), ServiceMode::Start, m_observer, m_window.get());
    watch.stop();
    // If the watch never saw the step, the lock is released here so the holder does not wait out
    // its 20 s; the flag makes sure the promise is set only once.
    if (!releasedByWindowThread)
        release.set_value();
    // Joins before any assertion: a failed ASSERT returns from the test, and destroying a joinable
    // std::thread then would call std::terminate.
    holder.join();
    ASSERT_TRUE(isLocked);
    EXPECT_TRUE(releasedByWindowThread);
    EXPECT_TRUE(started);
    EXPECT_TRUE(server.service().running());
    // Starting the service also turns on the zone cache's automatic refresh, and stopping it turns
    // the refresh off.
    EXPECT_TRUE(server.service().zoneCache().autoRefreshActive());
    console::ServiceWindow::runService(server.service(), ServiceMode::Stop, m_observer, m_window.get());
    EXPECT_FALSE(server.service().running());
    EXPECT_FALSE(server.service().zoneCache().autoRefreshActive());
    // Closes data's connection on this thread before the service is destroyed.
    data.database().closeThisThread();
}

// The client timer's tick waits behind a lock on CLIENT that only the window thread lets go, once it
// sees the tick's statement waiting: the tick ends because it ran off the window thread (a tick on
// the window thread would keep the window from ever looking; the lock goes after 20 s, too late).
TEST_F(MainWindowTest, TheClientTimerReadsTheDatabaseOffTheWindowThread)
{
    // Zone and server rows let the service start succeed.
    exec(QStringLiteral("INSERT INTO ZONE(ZN_ID, ZN_NAME) VALUES (1, 'zone1')"));
    exec(QStringLiteral("INSERT INTO SERVER(SVR_ID, SVR_NAME, SVR_IP, ZN_ID) VALUES (1, 'svr1', '127.0.0.1', 1)"));
    ConsoleService console(*m_settings, *m_log);
    ASSERT_TRUE(console.connected);
    console::ConsoleServer& server = console.server;
    ASSERT_TRUE(console::ServiceWindow::runService(server.service(), ServiceMode::Start, m_observer, m_window.get()));
    // A station silent for a minute: the tick drops it.
    exec(QStringLiteral("INSERT INTO CLIENT(C_IP, DEV_ID, C_DATE, D_DATE) "
                        "VALUES ('127.0.0.5', 0, NOW(), NOW() - INTERVAL 1 MINUTE)"));

    // As above, a separate connection in another thread holds the lock.
    Database lockDatabase(*m_settings);
    std::promise<bool> locked;
    std::promise<void> release;
    std::thread holder([&lockDatabase, &locked, released = release.get_future()] {
        auto db = lockDatabase.connection();
        // Without a connection, the query gets an empty QSqlDatabase and ok stays false, so locked
        // still receives a value.
        QSqlQuery lock(db ? *db : QSqlDatabase());
        const bool ok = db && lock.exec(QStringLiteral("LOCK TABLES CLIENT WRITE"));
        locked.set_value(ok);
        if (ok) {
            released.wait_for(std::chrono::seconds(20));
            lock.exec(QStringLiteral("UNLOCK TABLES"));
        }
        lockDatabase.closeThisThread();
    });
    ASSERT_TRUE(locked.get_future().get());
    bool releasedByWindowThread = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // Looks in the process list for another connection running DELETE FROM CLIENT;
        // CONNECTION_ID() excludes this query, whose own text contains the same pattern.
        const QString waiting = scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST "
                                                      "WHERE INFO LIKE 'DELETE FROM CLIENT%' AND ID <> CONNECTION_ID()"));
        // The flag keeps the release to a single set_value.
        if (waiting.toInt() > 0 && !releasedByWindowThread) {
            releasedByWindowThread = true;
            release.set_value();
        }
    });
    watch.start(10);
    // The timers start only now, after the lock is held, so the tick meets the lock.
    server.timers().start(20, HousekeepingTimers::kPurgeIntervalMs);
    // Waits up to 30 s for the tick's ProcessOfflineClient line, which is longer than the holder's
    // 20 s wait.
    const bool ticked = QTest::qWaitFor(
        [&] { return m_window->statusList()->toPlainText().contains(QStringLiteral("ProcessOfflineClient")); }, 30000);
    server.timers().stop();
    watch.stop();
    if (!releasedByWindowThread)
        release.set_value();
    holder.join();
    EXPECT_TRUE(releasedByWindowThread);
    EXPECT_TRUE(ticked);
    // The tick removed the station that had been silent for a minute.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM CLIENT")), QStringLiteral("0"));
    console::ServiceWindow::runService(server.service(), ServiceMode::Stop, m_observer, m_window.get());
    console.data.database().closeThisThread();
}

// name becomes the case's test name suffix, and file decides whether a picture is written at the
// path.
struct PhotoCase {
    const char* name;
    bool file; // USER_PHOTO names a picture that exists
};

class IdentifiedUserPanel : public MainWindowTest, public ::testing::WithParamInterface<PhotoCase> {};

// The panel shows the identity at once; the user's row and the photo follow from a read off the window
// thread, and a path that names no file leaves the picture empty.
TEST_P(IdentifiedUserPanel, ShowsTheUserAndThePhotoFromTheBackground)
{
    // The folder exists only while the case runs; when file is false, the path inside it names
    // nothing.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("photo.png"));
    if (GetParam().file) {
        QImage picture(200, 250, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        ASSERT_TRUE(picture.save(path));
    }
    exec(QStringLiteral("INSERT INTO USER(USER_ID, USER_NAME, USER_EMPNO, USER_VALID, USER_PHOTO) "
                        "VALUES (7, 'seven', 'E-7', 'Y', ?)"),
         {path});
    // The report carries id, name, department, section and photo path, and the labels it fills are
    // set on the spot.
    m_observer.identifiedUser(IdentifiedUser{QStringLiteral("00007"), QStringLiteral("seven"), QStringLiteral("Dept"),
                                             QStringLiteral("Sect"), path});
    EXPECT_EQ(text("lblUserId"), QStringLiteral("00007"));
    EXPECT_EQ(text("lblDept"), QStringLiteral("Dept"));
    // The employee number is not in the report; it comes from the USER row read off the window
    // thread, so the test polls for it.
    ASSERT_TRUE(QTest::qWaitFor([this] { return text("lblEmpNo") == QStringLiteral("E-7"); }, 20000));
    EXPECT_EQ(text("lblValid"), QStringLiteral("Y"));
    const QLabel* photo = m_window->findChild<QLabel*>(QStringLiteral("imgPhoto"));
    ASSERT_NE(photo, nullptr);
    const QPixmap shown = photo->pixmap();
    // A picture appears only when the file exists, and it is then scaled no larger than the label.
    EXPECT_EQ(!shown.isNull(), GetParam().file);
    if (GetParam().file) {
        EXPECT_LE(shown.width(), photo->width());
        EXPECT_LE(shown.height(), photo->height());
    }
}

INSTANTIATE_TEST_SUITE_P(Photos, IdentifiedUserPanel,
                         ::testing::Values(PhotoCase{"PictureFile", true}, PhotoCase{"NoSuchFile", false}),
                         [](const ::testing::TestParamInfo<PhotoCase>& caseInfo) { return std::string(caseInfo.param.name); });

struct DurationCase {
    qint64 seconds;
    const char* text;
};

class LoginDuration : public ::testing::TestWithParam<DurationCase> {};

TEST_P(LoginDuration, HoursMinutesSecondsWrappingAtADay)
{
    // Durations are measured from this start, and only the seconds offset varies.
    const QDateTime start(QDate(2026, 1, 31), QTime(8, 0));
    EXPECT_EQ(console::loginDurationText(start, start.addSecs(GetParam().seconds)),
              QStringLiteral("  Login Duration :  ") + QString::fromLatin1(GetParam().text));
}

// 3661 s = 1 h 1 min 1 s; 25 h 5 s shows as 01:00:05 because whole days drop out.
INSTANTIATE_TEST_SUITE_P(Cases, LoginDuration,
                         ::testing::Values(DurationCase{0, "00:00:00"}, DurationCase{3661, "01:01:01"},
                                           DurationCase{25 * 3600 + 5, "01:00:05"}));

TEST(StatusPanels, DateText)
{
    // Full weekday name, then day-month-year with a four-digit year, then 24-hour time with
    // seconds, separated by runs of spaces.
    EXPECT_EQ(console::dateText(QDateTime(QDate(2026, 12, 13), QTime(4, 5, 6))),
              QStringLiteral("  Date  :  Sunday   13-12-2026    04:05:06"));
}

} // namespace
} // namespace tavo::test

/*
 * Tests the backup and restore window against the fixture's database, replacing the service with
 * recording callbacks. actions() builds those callbacks: one decides whether the service looks
 * running, one whether it stops, and every stop and start is listed in order. restoreFrom answers
 * the restore question with Yes and returns the messages shown during the restore. Four cases are
 * covered: a normal restore, an unreadable dump, a service that will not stop, and a restore that
 * goes through a real identification server whose service is stopped and started from the services
 * window.
 */
#include <QApplication>
#include <QDir>
#include <QInputDialog>
#include <QTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "BackupRestore.h"
#include "BackupRestoreWindow.h"
#include "ConsoleContext.h"
#include "ConsoleObserver.h"
#include "IdentificationServer.h"
#include "MessageBox.h"
#include "ServiceWindow.h"
#include "SettingsStore.h"
#include "WindowFixture.h"

namespace tavo::test {
namespace {

using console::MessageBox;

class BackupWindowTest : public WindowFixture {
protected:
    // running fixes what serviceRunning reports; stops is what stopService returns. Each stop or
    // start is appended to m_steps in call order.
    console::BackupActions actions(bool running, bool stops = true)
    {
        console::BackupActions a;
        a.sysLog = [this](const QString& line) { m_sysLog << line; };
        a.serviceRunning = [running] { return running; };
        a.stopService = [this, stops] {
            m_steps << QStringLiteral("stop");
            return stops;
        };
        a.startService = [this] {
            m_steps << QStringLiteral("start");
            return true;
        };
        // chooseDump records the offered names and picks the first one, or an empty string when no
        // dump was offered.
        a.chooseDump = [this](const QStringList& names) {
            m_offered = names;
            return names.isEmpty() ? QString() : names.first();
        };
        return a;
    }
    void clickAndWait(console::BackupRestoreWindow& window, QPushButton* button)
    {
        // The spy is created before the click so that a done signal emitted during the click
        // itself is already counted. Otherwise it waits up to 60 seconds.
        QSignalSpy done(&window.model(), &console::BackupRestoreModel::done);
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(done.count() > 0 || done.wait(60000));
    }
    // Restore from folder, answering the question with Yes: what the window showed meanwhile.
    QList<MessageBox::Shown> restoreFrom(console::BackupRestoreWindow& window, const QString& folder)
    {
        window.restorePath()->setText(folder);
        // Messages left over from earlier steps are dropped, so the returned list holds only this
        // restore's question and result.
        MessageBox::takeShown();
        MessageBox::setNextAnswer(MessageBox::Answer::Yes);
        clickAndWait(window, window.restoreButton());
        return MessageBox::takeShown();
    }
    QStringList m_sysLog;
    QStringList m_steps;
    QStringList m_offered;
};

TEST_F(BackupWindowTest, backupSaysWhereAndRestoreStopsAndStartsTheService)
{
    // Without a database the fixture has no storage, and the test ends without checking anything.
    if (!m_storage)
        return;
    addUser(1, QStringLiteral("kept"));
    QTemporaryDir dir;
    console::BackupRestoreWindow window(settings(), actions(true));
    window.backupPath()->setText(dir.path());
    window.restorePath()->setText(dir.path());
    snapshot(window, QStringLiteral("backup-restore"));
    MessageBox::takeShown();
    clickAndWait(window, window.backupButton());
    auto shown = MessageBox::takeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].kind, MessageBox::Kind::Information);
    EXPECT_TRUE(shown[0].text.contains(dir.path())) << shown[0].text.toStdString();
    // A backup writes exactly one file into the chosen folder.
    ASSERT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);

    exec(QStringLiteral("UPDATE USER SET USER_NAME='changed'"));
    shown = restoreFrom(window, dir.path());
    // Two messages: the restore question, then the result.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[1].kind, MessageBox::Kind::Information);
    // The service is stopped before the data is replaced and started afterwards, because
    // serviceRunning reported true.
    EXPECT_EQ(m_steps, (QStringList{QStringLiteral("stop"), QStringLiteral("start")}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT USER_NAME FROM USER")), QStringLiteral("kept"));
}

TEST_F(BackupWindowTest, anUnreadableDumpLeavesServiceAndDataAlone)
{
    if (!m_storage)
        return;
    addUser(1, QStringLiteral("kept"));
    QTemporaryDir dir;
    // The file has a dump-like name but contents no restore can read.
    QFile junk(dir.filePath(QStringLiteral("tavo_20260101_000000.sql.gz")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a dump");
    junk.close();
    console::BackupRestoreWindow window(settings(), actions(true));
    const auto shown = restoreFrom(window, dir.path());
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[1].kind, MessageBox::Kind::Error);
    // The dump is rejected before the service is touched, so stop and start never run.
    EXPECT_TRUE(m_steps.isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT USER_NAME FROM USER")), QStringLiteral("kept"));
}

TEST_F(BackupWindowTest, aServiceThatDoesNotStopLeavesTheDatabaseAlone)
{
    if (!m_storage)
        return;
    addUser(1, QStringLiteral("kept"));
    QTemporaryDir dir;
    // The dump is made directly, without the window, so only the restore path goes through the
    // window.
    ASSERT_TRUE(admin::backupDatabase(settings(), dir.path()).ok());
    exec(QStringLiteral("UPDATE USER SET USER_NAME='after'"));
    console::BackupRestoreWindow window(settings(), actions(true, false));
    const auto shown = restoreFrom(window, dir.path());
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[1].kind, MessageBox::Kind::Error);
    EXPECT_TRUE(shown[1].text.contains(QStringLiteral("could not be stopped"))) << shown[1].text.toStdString();
    // Because stopService returned false, the restore stops after the stop attempt: no start, and
    // the data changed after the backup stays in place.
    EXPECT_EQ(m_steps, QStringList{QStringLiteral("stop")});
    EXPECT_EQ(scalar(QStringLiteral("SELECT USER_NAME FROM USER")), QStringLiteral("after"));
}

// The main window's part: the service commands run in the "Services Control" window.
class ServiceWindowHost final : public console::ConsoleHost {
public:
    explicit ServiceWindowHost(ServiceController& service) : m_service(service) {}
    // Records which command was asked for and hands it to the services window with this host's own
    // observer.
    std::optional<bool> runServiceCommand(ServiceMode mode, QWidget* parent) override
    {
        modes << (mode == ServiceMode::Stop ? QStringLiteral("stop") : QStringLiteral("start"));
        return console::ServiceWindow::runService(m_service, mode, m_observer, parent);
    }
    QStringList modes;

private:
    ServiceController& m_service;
    console::ConsoleObserver m_observer;
};

TEST_F(BackupWindowTest, restoreRunsTheServiceCommandsInTheirWindowAndTheTerminalIsServedAgain)
{
    if (!m_storage)
        return;
    // The setting is written before the server is built, as in the zone-switch test.
    setSetting(7, QStringLiteral("0"));
    addZone(1);
    addServer(1, 1); // 127.0.0.1
    // The terminal uses the server's second address and is bound to server 1, so the server serves
    // it.
    addDevice(1, QStringLiteral("127.0.0.2"), 1);
    addUser(1, QStringLiteral("kept"), 0, 1);
    QTemporaryDir dir;
    IdentificationServer server(settings(), QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.2"),
                                dir.filePath(QStringLiteral("server")));
    ASSERT_TRUE(server.openSpool());
    exec(QStringLiteral("INSERT INTO TEMPLATE(USER_ID, TPL_INDEX, TPL_DATA, DATE) VALUES (1, 0, ?, NOW())"),
         {server.fingerTemplate(7002)});
    // The request uses the same number as the enrolled template, so the first identify finds user
    // 1.
    const std::vector<std::uint8_t> request = IdentificationServer::identifyRequest(1, 7002);
    ASSERT_TRUE(server.fullLoad()) << server.dialogs().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(server.identify(request), 1);

    SettingsStore store(dir.filePath(QStringLiteral("settings")));
    RecordingObserver observer;
    EventLog log(dir.filePath(QStringLiteral("console")), observer);
    // The context is given the server's service, and its host runs service commands through the
    // services window.
    console::ConsoleContext context(*m_storage, store, log, &server.service());
    ServiceWindowHost host(server.service());
    context.setHost(&host);
    const QString dumps = dir.filePath(QStringLiteral("dumps"));
    ASSERT_TRUE(QDir().mkpath(dumps));
    {
        // Built from the context, the window has no chooseDump callback, so the dump is picked in
        // an input dialog, which the timer below accepts.
        console::BackupRestoreWindow window(context);
        window.backupPath()->setText(dumps);
        clickAndWait(window, window.backupButton());
        // Templates and names are changed after the backup, so only the restore can bring them
        // back.
        exec(QStringLiteral("DELETE FROM TEMPLATE"));
        exec(QStringLiteral("UPDATE USER SET USER_NAME='after'"));

        // The operator takes the dump offered first.
        QTimer chooser;
        // The input dialog opens at some point after the restore question, so a repeating 20 ms
        // timer keeps accepting whichever input dialog is the active modal widget.
        QObject::connect(&chooser, &QTimer::timeout, [] {
            if (auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget()))
                dialog->accept();
        });
        chooser.start(20);
        const auto shown = restoreFrom(window, dumps);
        ASSERT_EQ(shown.size(), 2);
        EXPECT_EQ(shown[1].kind, MessageBox::Kind::Information) << shown[1].text.toStdString();
    }
    // The window is already destroyed here, at the end of the block, before the stack host is
    // unhooked from the context.
    context.setHost(nullptr);
    EXPECT_EQ(host.modes, (QStringList{QStringLiteral("stop"), QStringLiteral("start")}));
    EXPECT_TRUE(server.service().running());
    EXPECT_EQ(scalar(QStringLiteral("SELECT USER_NAME FROM USER")), QStringLiteral("kept"));
    // The service started again from the restored templates.
    EXPECT_EQ(server.identify(request), 1);
}

} // namespace
} // namespace tavo::test

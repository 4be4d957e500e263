#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "BackupRestoreWindow.h"
#include "MessageBox.h"
#include "WindowFixture.h"

namespace tavo::test {
namespace {

using console::MessageBox;

class BackupWindowTest : public WindowFixture {
protected:
    console::BackupActions actions(bool running)
    {
        console::BackupActions a;
        a.sysLog = [this](const QString& line) { m_sysLog << line; };
        a.serviceRunning = [running] { return running; };
        a.stopService = [this] { m_steps << QStringLiteral("stop"); };
        a.startService = [this] { m_steps << QStringLiteral("start"); };
        a.chooseDump = [this](const QStringList& names) {
            m_offered = names;
            return names.isEmpty() ? QString() : names.first();
        };
        return a;
    }
    void clickAndWait(console::BackupRestoreWindow& window, QPushButton* button)
    {
        QSignalSpy done(&window.model(), &console::BackupRestoreModel::done);
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(done.count() > 0 || done.wait(60000));
    }
    QStringList m_sysLog;
    QStringList m_steps;
    QStringList m_offered;
};

TEST_F(BackupWindowTest, backupSaysWhereAndRestoreStopsAndStartsTheService)
{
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
    ASSERT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);

    exec(QStringLiteral("UPDATE USER SET USER_NAME='changed'"));
    window.restorePath()->setText(dir.path());
    MessageBox::setNextAnswer(MessageBox::Answer::Yes);
    clickAndWait(window, window.restoreButton());
    shown = MessageBox::takeShown();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[1].kind, MessageBox::Kind::Information);
    EXPECT_EQ(m_steps, (QStringList{QStringLiteral("stop"), QStringLiteral("start")}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT USER_NAME FROM USER")), QStringLiteral("kept"));
}

TEST_F(BackupWindowTest, anUnreadableDumpLeavesServiceAndDataAlone)
{
    if (!m_storage)
        return;
    addUser(1, QStringLiteral("kept"));
    QTemporaryDir dir;
    QFile junk(dir.filePath(QStringLiteral("tavo_20260101_000000.sql.gz")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a dump");
    junk.close();
    console::BackupRestoreWindow window(settings(), actions(true));
    window.restorePath()->setText(dir.path());
    MessageBox::takeShown();
    MessageBox::setNextAnswer(MessageBox::Answer::Yes);
    clickAndWait(window, window.restoreButton());
    const auto shown = MessageBox::takeShown();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[1].kind, MessageBox::Kind::Error);
    EXPECT_TRUE(m_steps.isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT USER_NAME FROM USER")), QStringLiteral("kept"));
}

} // namespace
} // namespace tavo::test

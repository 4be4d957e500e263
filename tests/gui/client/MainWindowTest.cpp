// The main window over its controller before any server is known: the commands wait for a connection, the
// status bar says so, the engine version comes from the library file, and Exit asks first.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include "ClientController.h"
#include "EngineVersion.h"
#include "EngineVersionWatch.h"
#include "MainWindow.h"
#include "RecordingPrompt.h"
#include "api/FpEngineX.h"

namespace tavo::client::test {
namespace {

TEST(MainWindow, CommandsWaitForTheServerAndExitAsksFirst)
{
    QTemporaryDir dir;
    ClientSettings settings(dir.path());
    RecordingPrompt prompt;
    fp::FpEngineX engine;
    ClientController controller(settings, prompt, engine);
    MainWindow window(controller);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("TAVO Client v1.0.0 Build 09-10-07"));
    EXPECT_EQ(window.size(), QSize(649, 390));
    EXPECT_FALSE(window.mnRegister->isEnabled());
    EXPECT_FALSE(window.mnVerify->isEnabled());
    EXPECT_EQ(window.statusPanel(0)->text(), QStringLiteral(" Not Connected to TAVO Server."));

    prompt.answers = {false};
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    prompt.answers = {true};
    EXPECT_TRUE(window.close());
    EXPECT_EQ(prompt.texts(), QStringList(2, QStringLiteral("Are you sure you want to exit ?")));
}

TEST(EngineVersionWatch, ReadsTheFileAgainOnlyWhenItChanged)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("libfpengine.so"));
    EngineVersionWatch watch(path);
    EXPECT_EQ(watch.GetEngineVersion(), QStringLiteral("-"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("\x7f" "ELF....") + kEngineVersionTag + "2.3.4" + '\0');
    file.close();
    EXPECT_EQ(watch.GetEngineVersion(), QStringLiteral("2.3.4"));
    // A new library in its place is read again.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QByteArray("\x7f" "ELF....") + kEngineVersionTag + "2.10.0" + '\0');
    file.close();
    EXPECT_EQ(watch.GetEngineVersion(), QStringLiteral("2.10.0"));
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_EQ(watch.GetEngineVersion(), QStringLiteral("-"));
}

} // namespace
} // namespace tavo::client::test

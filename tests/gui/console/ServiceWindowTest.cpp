// The Services Control and House Keeping windows: they show what the controller reports while it
// works, run the work off the window thread once on screen, and close by themselves.
#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <future>

#include "ConsoleObserver.h"
#include "MessageBox.h"
#include "ServiceWindow.h"

namespace tavo::console {
namespace {

// The work runs off the window thread and is held until the window thread has looked at the window:
// the steps reported so far are shown, Escape does not close it, and it closes by itself afterwards.
TEST(ServiceWindow, ShowsTheStepsWhileTheWorkRunsOffTheWindowThreadThenCloses)
{
    MessageBox::setTestMode(true);
    ConsoleObserver observer;
    std::atomic<bool> offWindowThread{false};
    std::promise<void> looked;
    ServiceWindow dialog(ServiceWindow::Kind::ServicesControl, observer, [&, seen = looked.get_future().share()] {
        offWindowThread = QThread::currentThread() != QCoreApplication::instance()->thread();
        observer.serviceLabel(QStringLiteral("title"), QStringLiteral("Vellor Meru is being started ..."));
        observer.serviceLabel(QStringLiteral("total"), QStringLiteral("120 Templates"));
        observer.serviceProgress(41);
        seen.wait_for(std::chrono::seconds(20)); // a window thread that never looks fails the test, late
        observer.serviceLabel(QStringLiteral("total"), QString());
        return true;
    });
    QStringList seen;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (dialog.progressBar()->value() != 41)
            return;
        look.stop();
        seen << dialog.label(QStringLiteral("title"))->text() << dialog.label(QStringLiteral("total"))->text()
             << QString::number(dialog.working());
        QTest::keyClick(&dialog, Qt::Key_Escape); // cannot be closed while working
        seen << QString::number(dialog.isVisible());
        looked.set_value();
    });
    look.start(5);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Services Control"));
    dialog.exec();
    EXPECT_TRUE(offWindowThread);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Vellor Meru is being started ..."), QStringLiteral("120 Templates"),
                                 QStringLiteral("1"), QStringLiteral("1")}));
    const QLabel* total = dialog.label(QStringLiteral("total"));
    ASSERT_NE(total, nullptr);
    EXPECT_TRUE(total->isHidden());
    EXPECT_TRUE(dialog.succeeded());
    EXPECT_FALSE(dialog.isVisible());
}

TEST(ServiceWindow, HouseKeepingSaysWhatItDoes)
{
    ConsoleObserver observer;
    ServiceWindow dialog(ServiceWindow::Kind::HouseKeeping, observer, [] { return false; });
    dialog.exec();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("House Keeping"));
    EXPECT_EQ(dialog.label(QStringLiteral("purgeTitle"))->text() + QLatin1Char('|')
                  + dialog.label(QStringLiteral("purgeWait"))->text(),
              QStringLiteral("Transaction is being purged.|Please wait ..."));
    EXPECT_FALSE(dialog.succeeded());
}

} // namespace
} // namespace tavo::console

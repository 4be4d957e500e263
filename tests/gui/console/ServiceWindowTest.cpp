// The Services Control and House Keeping windows: they show what the controller reports while it
// works, run the work only once on screen, and close by themselves.
#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QTest>

#include "ConsoleObserver.h"
#include "MessageBox.h"
#include "ServiceWindow.h"

namespace tavo::console {
namespace {

TEST(ServiceWindow, ShowsTheStepsWhileTheWorkRunsThenCloses)
{
    MessageBox::setTestMode(true);
    ConsoleObserver observer;
    QStringList seen;
    ServiceWindow* window = nullptr;
    ServiceWindow dialog(ServiceWindow::Kind::ServicesControl, observer, [&] {
        seen << QString::number(window->isVisible());
        observer.serviceLabel(QStringLiteral("title"), QStringLiteral("Vellor Meru is being started ..."));
        observer.serviceLabel(QStringLiteral("total"), QStringLiteral("120 Templates"));
        observer.serviceProgress(41);
        seen << window->label(QStringLiteral("title"))->text() << window->label(QStringLiteral("total"))->text()
             << QString::number(window->progressBar()->value());
        observer.serviceLabel(QStringLiteral("total"), QString());
        seen << QString::number(window->label(QStringLiteral("total"))->isVisible());
        QTest::keyClick(window, Qt::Key_Escape); // cannot be closed while working
        seen << QString::number(window->isVisible());
        return true;
    });
    window = &dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Services Control"));
    dialog.exec();
    EXPECT_EQ(seen, (QStringList{QStringLiteral("1"), QStringLiteral("Vellor Meru is being started ..."),
                                 QStringLiteral("120 Templates"), QStringLiteral("41"), QStringLiteral("0"),
                                 QStringLiteral("1")}));
    EXPECT_TRUE(dialog.succeeded());
    EXPECT_FALSE(dialog.isVisible());
}

TEST(ServiceWindow, HouseKeepingSaysWhatItDoes)
{
    ConsoleObserver observer;
    QString shown;
    ServiceWindow* window = nullptr;
    ServiceWindow dialog(ServiceWindow::Kind::HouseKeeping, observer, [&] {
        shown = window->label(QStringLiteral("purgeTitle"))->text() + QLatin1Char('|')
            + window->label(QStringLiteral("purgeWait"))->text();
        return false;
    });
    window = &dialog;
    dialog.exec();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("House Keeping"));
    EXPECT_EQ(shown, QStringLiteral("Transaction is being purged.|Please wait ..."));
    EXPECT_FALSE(dialog.succeeded());
}

} // namespace
} // namespace tavo::console

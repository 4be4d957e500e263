// The background workers of the kit: results come back on the window thread; a coalescing worker runs
// one read at a time and merges the requests that come meanwhile into one more run with the latest.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <atomic>

#include "BackgroundTask.h"

namespace tavo::console {
namespace {

TEST(CoalescingTask, RequestsWhileOneRunsBecomeOneMoreRunWithTheLatest)
{
    CoalescingTask task;
    std::atomic<bool> hold{true};
    std::atomic<int> running{0};
    std::atomic<int> mostAtOnce{0};
    QStringList done;
    bool doneOnWindowThread = true;
    const auto request = [&](const QString& name) {
        task.request<QString>(
            [&, name] {
                mostAtOnce = std::max(mostAtOnce.load(), ++running);
                while (name == QStringLiteral("first") && hold)
                    QThread::msleep(1);
                --running;
                return name;
            },
            [&](QString result) {
                doneOnWindowThread = doneOnWindowThread && QThread::currentThread() == qApp->thread();
                done << result;
            });
    };
    request(QStringLiteral("first"));
    EXPECT_TRUE(task.busy());
    request(QStringLiteral("second"));
    request(QStringLiteral("third"));
    hold = false;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !task.busy() && done.size() >= 2; }, 10000));
    QTest::qWait(50);
    EXPECT_EQ(done, (QStringList{QStringLiteral("first"), QStringLiteral("third")}));
    EXPECT_EQ(mostAtOnce, 1);
    EXPECT_TRUE(doneOnWindowThread);
}

} // namespace
} // namespace tavo::console

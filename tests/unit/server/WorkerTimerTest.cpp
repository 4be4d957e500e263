/*
 * Tests a timer that runs its callback repeatedly on a thread of its own: start arms it with an
 * interval, stop ends it and may be called from inside a tick, and destruction ends it quietly.
 * Tests poll with waitUntil instead of fixed sleeps, so slow machines do not fail them.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "WorkerTimer.h"

namespace {

using namespace std::chrono_literals;
using tavo::WorkerTimer;

// Polls every 2 ms until done is true or the limit passes, then checks once more so a condition
// met right at the deadline still counts.
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(2ms);
    return done();
}

TEST(WorkerTimer, TicksRepeatOnAThreadOfTheirOwnUntilStopped)
{
    std::atomic<int> ticks{0};
    std::atomic<bool> onCaller{false};
    const auto caller = std::this_thread::get_id();
    WorkerTimer timer([&] {
        // Sticky flag: once any tick runs on the test thread it stays true.
        onCaller = onCaller || std::this_thread::get_id() == caller;
        ++ticks;
    });
    EXPECT_FALSE(timer.isActive());
    timer.start(5ms);
    EXPECT_TRUE(timer.isActive());
    ASSERT_TRUE(waitUntil([&] { return ticks >= 3; }));
    EXPECT_FALSE(onCaller);
    timer.stop();
    EXPECT_FALSE(timer.isActive());
    const int stoppedAt = ticks;
    // 30 ms is six 5 ms intervals, so any tick after stop would show in the count.
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(ticks, stoppedAt);
    timer.start(5ms); // armed again
    ASSERT_TRUE(waitUntil([&] { return ticks > stoppedAt; }));
}

// stop() from another thread returns only once the tick in progress has ended; from inside a tick it
// returns at once. Either way no tick follows.
TEST(WorkerTimer, StopWaitsForTheTickInProgressExceptFromInsideIt)
{
    for (const bool fromInside : {false, true}) {
        std::atomic<int> ticks{0};
        std::atomic<bool> inTick{false};
        std::promise<void> entered;
        // The callback reaches its own timer through self, which is set only after the timer is
        // built.
        WorkerTimer* self = nullptr;
        WorkerTimer timer([&] {
            ++ticks;
            // Only the first tick does the slow work; any later tick just counts, and the final
            // check for exactly 1 shows none happened.
            if (ticks > 1)
                return;
            inTick = true;
            // Tells the test thread the first tick has begun, so stop is called while it is still
            // running.
            entered.set_value();
            std::this_thread::sleep_for(50ms);
            if (fromInside)
                self->stop();
            inTick = false;
        });
        self = &timer;
        timer.start(1ms);
        entered.get_future().wait();
        if (!fromInside) {
            timer.stop();
            EXPECT_FALSE(inTick) << "stop returned while the tick still ran";
        }
        // From inside, stop returns before the tick ends, so the test waits until the timer is
        // inactive and the tick has finished.
        ASSERT_TRUE(waitUntil([&] { return !timer.isActive() && !inTick; })) << fromInside;
        // 20 ms at a 1 ms interval gives room for stray ticks before checking the count is still
        // 1.
        std::this_thread::sleep_for(20ms);
        EXPECT_EQ(ticks, 1) << fromInside;
    }
}

// Destroying a timer never started, or one armed for an hour, must end without running a tick or
// waiting out the interval.
TEST(WorkerTimer, EndsWhileArmedOrNeverStarted)
{
    std::atomic<int> ticks{0};
    {
        WorkerTimer never([&] { ++ticks; });
    }
    {
        WorkerTimer armed([&] { ++ticks; });
        armed.start(1h);
    }
    EXPECT_EQ(ticks, 0);
}

} // namespace

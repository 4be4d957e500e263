/*
 * Runs a callback repeatedly on one worker thread, armed and disarmed from any thread. start and
 * stop set the interval, bump m_generation and wake the worker, which treats any generation change
 * as a cue to rearm or idle; m_ticking and m_idle let stop wait out a tick in progress.
 */
#include "WorkerTimer.h"

#include <algorithm>
#include <utility>

namespace tavo {

WorkerTimer::WorkerTimer(std::function<void()> tick) : m_tick(std::move(tick)) {}

WorkerTimer::~WorkerTimer()
{
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
        m_interval = std::chrono::milliseconds{0};
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void WorkerTimer::start(std::chrono::milliseconds interval)
{
    if (interval <= std::chrono::milliseconds{0}) {
        stop();
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        m_interval = interval;
        ++m_generation;
        if (!m_thread.joinable())
            m_thread = std::thread([this] { run(); });
    }
    m_wake.notify_all();
}

void WorkerTimer::stop()
{
    std::unique_lock lock(m_mutex);
    m_interval = std::chrono::milliseconds{0};
    ++m_generation;
    m_wake.notify_all();
    // From the timer's own thread the caller is the tick, so waiting for it would never end.
    if (std::this_thread::get_id() != m_thread.get_id())
        m_idle.wait(lock, [this] { return !m_ticking; });
}

bool WorkerTimer::isActive() const
{
    std::lock_guard lock(m_mutex);
    return m_interval > std::chrono::milliseconds{0};
}

void WorkerTimer::run()
{
    using Clock = std::chrono::steady_clock;
    std::unique_lock lock(m_mutex);
    while (!m_quit) {
        if (m_interval <= std::chrono::milliseconds{0}) {
            m_wake.wait(lock, [this] { return m_quit || m_interval > std::chrono::milliseconds{0}; });
            continue;
        }
        const std::uint64_t armed = m_generation;
        Clock::time_point due = Clock::now() + m_interval;
        while (!m_quit && m_generation == armed) {
            if (m_wake.wait_until(lock, due, [&] { return m_quit || m_generation != armed; }))
                break; // stopped, armed again or ending: the outer loop decides
            m_ticking = true;
            // The tick runs unlocked so it may call start or stop.
            lock.unlock();
            m_tick();
            lock.lock();
            m_ticking = false;
            m_idle.notify_all();
            // Example: with an interval of 100 ms, a tick due at 100 ends at 350; due becomes
            // max(200, 350), so one tick follows at once, then one at 450.
            due = std::max(due + m_interval, Clock::now());
        }
    }
}

} // namespace tavo

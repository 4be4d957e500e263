#pragma once
// A repeating timer whose ticks run on a thread of its own, never on the thread that arms it: a tick
// that reads the database (the client timer, the timed template refresh) holds up no window. Needs no
// event loop. The thread starts with the first start() and ends with the object.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace tavo {

class WorkerTimer {
public:
    explicit WorkerTimer(std::function<void()> tick);
    // Stops the timer, waits for a tick in progress and ends the thread.
    ~WorkerTimer();
    WorkerTimer(const WorkerTimer&) = delete;
    WorkerTimer& operator=(const WorkerTimer&) = delete;

    // Arms the timer, or arms it again from now: the first tick comes one interval later, then one
    // every interval (a tick that overruns its interval is followed by the next at once, never by a
    // burst). From any thread.
    void start(std::chrono::milliseconds interval);
    // Disarms it. Once it returns no tick runs, nor starts, unless start() is called again; called from
    // inside a tick it returns at once (the tick in progress ends by itself).
    void stop();
    bool isActive() const;

private:
    void run();

    std::function<void()> m_tick;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake; // start, stop, end
    std::condition_variable m_idle; // a tick ended
    std::chrono::milliseconds m_interval{0}; // 0: disarmed
    std::uint64_t m_generation = 0;          // changes with every start and stop
    bool m_ticking = false;
    bool m_quit = false;
    std::thread m_thread;
};

} // namespace tavo

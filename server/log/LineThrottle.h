#pragma once
// Bounds how many lines of one kind reach the log: at most `lines` per `window`; the rest are counted
// and the next line that passes says how many were left out. A flood of refused strangers then costs a
// few lines, not one per attempt. Safe to call from any thread.
#include <QString>

#include <chrono>
#include <mutex>
#include <optional>

namespace tavo {

class LineThrottle {
public:
    using Clock = std::chrono::steady_clock;

    LineThrottle(int lines, std::chrono::milliseconds window) : m_lines(lines), m_window(window) {}

    // The line to write (with " (N more left out)" when earlier ones were), or nothing.
    std::optional<QString> pass(const QString& line, Clock::time_point now = Clock::now());

private:
    std::mutex m_mutex;
    const int m_lines;
    const std::chrono::milliseconds m_window;
    Clock::time_point m_windowStart{};
    int m_passed = 0;
    int m_leftOut = 0;
};

} // namespace tavo

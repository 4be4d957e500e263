/*
 * Counts passed lines per window under a lock; the first call, or one after the window ran out,
 * starts a new window.
 */
#include "LineThrottle.h"

namespace tavo {

std::optional<QString> LineThrottle::pass(const QString& line, Clock::time_point now)
{
    std::lock_guard lock(m_mutex);
    if (m_passed == 0 || now - m_windowStart >= m_window) {
        m_windowStart = now;
        m_passed = 0;
    }
    if (m_passed >= m_lines) {
        ++m_leftOut;
        return std::nullopt;
    }
    ++m_passed;
    if (m_leftOut == 0)
        return line;
    const QString out = line + QStringLiteral(" (%1 more left out)").arg(m_leftOut);
    m_leftOut = 0;
    return out;
}

} // namespace tavo

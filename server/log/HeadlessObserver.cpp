/*
 * Every observer call ends in print, which writes one UTF-8 line and flushes it under the object's
 * lock, so lines from different threads stay whole.
 */
#include "HeadlessObserver.h"

namespace tavo {

void HeadlessObserver::print(const QString& line)
{
    const QByteArray bytes = (line + QLatin1Char('\n')).toUtf8();
    std::lock_guard lock(m_mutex);
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), m_out);
    std::fflush(m_out);
}

void HeadlessObserver::eventLine(const QString& line)
{
    print(line);
}

void HeadlessObserver::statusLine(const QString& line)
{
    print(line);
}

void HeadlessObserver::counterChanged(Counter counter, qint64 value)
{
    print(counterLabel(counter) + QLatin1Char(' ') + QString::number(value));
}

void HeadlessObserver::statusBarText(int /*panel*/, const QString& text)
{
    // Blanks around a panel text are dropped, and the panel number is not printed.
    print(text.trimmed());
}

} // namespace tavo

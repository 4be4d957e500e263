/*
 * Stamps a message with its time and hands it to the observer; event lines also go to the file of
 * the stamp's date, status lines never do.
 */
#include "EventLog.h"

#include "LogLine.h"
#include "ServerObserver.h"

namespace tavo {

EventLog::EventLog(const QString& folder, ServerObserver& observer) : m_file(folder), m_observer(observer) {}

fp::Status EventLog::WriteEventLog(const QString& message, const QDateTime& when)
{
    const QString line = eventLogLine(when, message);
    m_observer.eventLine(line);
    return m_file.append(when.date(), line);
}

void EventLog::WriteStatusLine(const QString& message, const QDateTime& when)
{
    m_observer.statusLine(statusLogLine(when, message));
}

} // namespace tavo

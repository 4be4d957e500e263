#include "LogReporter.h"

#include "EventLog.h"

namespace tavo {

void LogReporter::reportFailure(const QString& text)
{
    if (m_failures) {
        m_failures->reportFailure(text);
        return;
    }
    // A full disk cannot be reported anywhere else; the line was shown before the file failed.
    (void)m_log.WriteEventLog(text);
}

void LogReporter::reportStatus(const QString& line)
{
    m_log.WriteStatusLine(line);
}

} // namespace tavo

#pragma once
// The event log and the status list. An event line is shown (through the observer) and appended to
// the day's file; a status line is only shown. Safe to call from any thread.
#include <QDateTime>
#include <QString>

#include "DayFile.h"
#include "core/Result.h"

namespace tavo {

class ServerObserver;

class EventLog {
public:
    EventLog(const QString& folder, ServerObserver& observer);

    const QString& folder() const { return m_file.folder(); }
    ServerObserver& observer() { return m_observer; }
    QString dayFilePath(const QDate& day) const { return m_file.pathFor(day); }

    // Shows the line first, then appends it to the file: a full disk must not hide what happened
    // from the operator. The error is the file's.
    fp::Status WriteEventLog(const QString& message, const QDateTime& when = QDateTime::currentDateTime());
    void WriteStatusLine(const QString& message, const QDateTime& when = QDateTime::currentDateTime());

private:
    DayFile m_file;
    ServerObserver& m_observer;
};

} // namespace tavo

#pragma once
// The text forms of the server's log records. Pure functions of their arguments, no clock.
#include <QDate>
#include <QDateTime>
#include <QString>

namespace tavo {

// "yyyy-mm-dd  hh:mm:ss:zzz   " + message (two blanks after the date, three after the time).
QString eventLogLine(const QDateTime& when, const QString& message);
// "yyyy-mm-dd  hh:mm:ss   " + message.
QString statusLogLine(const QDateTime& when, const QString& message);
// "TAVOLog_yyyy-mm-dd.txt"
QString dayFileName(const QDate& day);

// A message is one line of the file: a line break inside it would make a reader see two records,
// the second without a time stamp. Breaks become " | ".
QString singleLine(const QString& message);

} // namespace tavo

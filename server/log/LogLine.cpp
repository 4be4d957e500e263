/*
 * Builds log text from its arguments alone: time stamps in fixed formats, the day file name, and
 * messages flattened to one line.
 */
#include "LogLine.h"

#include <QRegularExpression>

namespace tavo {

QString singleLine(const QString& message)
{
    // A message without breaks is returned as it is, without running the regular expression.
    if (!message.contains(QLatin1Char('\n')) && !message.contains(QLatin1Char('\r')))
        return message;
    // A run of breaks becomes a single " | ": "a\r\n\r\nb" gives "a | b".
    static const QRegularExpression breaks(QStringLiteral("[\\r\\n]+"));
    QString flat = message;
    flat.replace(breaks, QStringLiteral(" | "));
    return flat;
}

QString eventLogLine(const QDateTime& when, const QString& message)
{
    return when.toString(QStringLiteral("yyyy-MM-dd  hh:mm:ss:zzz   ")) + singleLine(message);
}

QString statusLogLine(const QDateTime& when, const QString& message)
{
    return when.toString(QStringLiteral("yyyy-MM-dd  hh:mm:ss   ")) + singleLine(message);
}

QString dayFileName(const QDate& day)
{
    return QStringLiteral("TAVOLog_") + day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".txt");
}

} // namespace tavo

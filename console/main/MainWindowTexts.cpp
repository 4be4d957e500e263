/*
 * Builds the texts of the main window's status-bar panels from the times and connection details
 * the caller passes in; each function only formats and reads no state of its own.
 */
#include "MainWindowTexts.h"

#include <QTime>

#include "Helpers.h"

namespace tavo::console {

QString loginDurationText(const QDateTime& start, const QDateTime& now)
{
    constexpr qint64 kDayMs = 24LL * 3600 * 1000;
    // A negative span (now before start) counts as zero, and the modulo wraps at a day because
    // QTime cannot hold 24 hours or more: 25 h 3 min shows as 01:03:00.
    const qint64 elapsed = std::max<qint64>(start.msecsTo(now), 0) % kDayMs;
    return QStringLiteral("  Login Duration :  ")
        + QTime(0, 0).addMSecs(static_cast<int>(elapsed)).toString(QStringLiteral("hh:mm:ss"));
}

QString dateText(const QDateTime& now)
{
    return QStringLiteral("  Date  :  ") + WeekdayName(now.date()) + QStringLiteral("   ")
        + now.toString(QStringLiteral("dd-MM-yyyy    hh:mm:ss"));
}

QString engineVersionText(const QString& version)
{
    return QStringLiteral("  TAVO Engine Version : ") + version;
}

QString databaseText(const QString& server, const QString& database)
{
    return QStringLiteral("  DB Server : ") + server + QStringLiteral("  DB : ") + database;
}

} // namespace tavo::console

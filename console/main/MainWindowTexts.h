#pragma once
// The texts of the main window's status-bar panels.
#include <QDateTime>
#include <QString>

namespace tavo::console {

// Panel 0: "  Login Duration :  hh:mm:ss"; past 24 hours the hours start again from 00.
QString loginDurationText(const QDateTime& start, const QDateTime& now);
// Panel 1: "  Date  :  Sunday   13-12-2026    04:05:06".
QString dateText(const QDateTime& now);
// Panel 2.
QString engineVersionText(const QString& version);
// Panel 4.
QString databaseText(const QString& server, const QString& database);

} // namespace tavo::console

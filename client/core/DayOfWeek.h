#pragma once
#include <QDateTime>
#include <QString>

namespace tavo::client {

// `GetDayOfWeekText`: "SUN", "MON", ... "SAT" for the date part.
QString GetDayOfWeekText(const QDateTime& when);

} // namespace tavo::client

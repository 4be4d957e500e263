#include "DayOfWeek.h"

namespace tavo::client {

QString GetDayOfWeekText(const QDateTime& when)
{
    static const char* const days[] = {"MON", "TUE", "WED", "THU", "FRI", "SAT", "SUN"};
    const int day = when.date().dayOfWeek(); // 1 = Monday .. 7 = Sunday; 0 for an invalid date
    return day >= 1 && day <= 7 ? QString::fromLatin1(days[day - 1]) : QString();
}

} // namespace tavo::client

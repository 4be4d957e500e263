/*
 * Supplies the time-zone rules shared by the access check and the in-memory directory: reading
 * TIME columns, testing a moment against a group's five slots, and building the group query for
 * one weekday. TimeZoneAllows chains these steps: it gets the weekday code, checks the padded user
 * number, runs the query, builds one slot per named zone, then calls slotsAllow.
 */
#include "TimeZoneCheck.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

#include "Storage.h"

namespace tavo {
namespace {

// Monday's statement; the other days differ only in the day code.
constexpr char kMondayStatement[] =
    "SELECT USER.USER_ID,TZG.TZG_NAME, TZG.TZG_ID,TZ1.TZ_NAME AS ZONE1, TZ1.TZ_MON_IN AS IN1, TZ1.TZ_MON_OUT AS OUT1, "
    "TZ2.TZ_NAME AS ZONE2, TZ2.TZ_MON_IN AS IN2, TZ2.TZ_MON_OUT AS OUT2,TZ3.TZ_NAME AS ZONE3, TZ3.TZ_MON_IN AS IN3, "
    "TZ3.TZ_MON_OUT AS OUT3, TZ4.TZ_NAME AS ZONE4, TZ4.TZ_MON_IN AS IN4, TZ4.TZ_MON_OUT AS OUT4,TZ5.TZ_NAME AS ZONE5, "
    "TZ5.TZ_MON_IN AS IN5, TZ5.TZ_MON_OUT AS OUT5  FROM USER,TZG  "
    "LEFT JOIN (SELECT TZ_MON_IN,TZ_MON_OUT,TZ_ID, TZ_NAME FROM TZ  )TZ1 ON TZG.TZ_ID_1 = TZ1.TZ_ID  "
    "LEFT JOIN (SELECT TZ_MON_IN,TZ_MON_OUT, TZ_ID, TZ_NAME FROM TZ  )TZ2 ON TZG.TZ_ID_2 = TZ2.TZ_ID "
    "LEFT JOIN (SELECT TZ_MON_IN,TZ_MON_OUT,TZ_ID,  TZ_NAME FROM TZ  )TZ3 ON TZG.TZ_ID_3 = TZ3.TZ_ID "
    "LEFT JOIN (SELECT TZ_MON_IN,TZ_MON_OUT,TZ_ID, TZ_NAME FROM TZ  )TZ4 ON TZG.TZ_ID_4 = TZ4.TZ_ID  "
    "LEFT JOIN (SELECT TZ_MON_IN,TZ_MON_OUT,TZ_ID,  TZ_NAME FROM TZ  )TZ5 ON TZG.TZ_ID_5 = TZ5.TZ_ID "
    "WHERE USER.TZG_ID = TZG.TZG_ID AND USER.USER_ID =?";

} // namespace

std::optional<QTime> timeOfColumn(const QVariant& value)
{
    if (value.isNull())
        return std::nullopt;
    // A QTime from the driver is taken as is; otherwise the text is parsed as hh:mm:ss, so
    // "25:00:00" or any other unreadable value gives nullopt.
    QTime time = value.toTime();
    if (!time.isValid())
        time = QTime::fromString(value.toString(), QStringLiteral("hh:mm:ss"));
    if (!time.isValid())
        return std::nullopt;
    return time;
}

bool slotsAllow(const GroupSlots& zones, const QTime& timeOfDay)
{
    // The stored times have whole seconds; 17:00:00.400 is still 17:00:00.
    const QTime t(timeOfDay.hour(), timeOfDay.minute(), timeOfDay.second());
    for (const auto& slot : zones) {
        // The in < out test also rules out slots that cross midnight, such as 22:00 to 06:00. For
        // a slot of 08:00:00 to 17:00:00, 17:00:00.400 is allowed and 17:00:01 is not.
        if (slot && slot->in < slot->out && slot->in <= t && t <= slot->out)
            return true;
    }
    return false;
}

QString weekdayCode(const QDate& date)
{
    static const char* const codes[] = {"MON", "TUE", "WED", "THU", "FRI", "SAT", "SUN"};
    if (!date.isValid())
        return {};
    return QString::fromLatin1(codes[date.dayOfWeek() - 1]);
}

QString timeZoneStatement(const QString& dayCode)
{
    QString sql = QString::fromLatin1(kMondayStatement);
    // Replaces every "MON", which occurs only in the TZ_MON_IN and TZ_MON_OUT column names, so
    // "TUE" gives TZ_TUE_IN and TZ_TUE_OUT.
    sql.replace(QStringLiteral("MON"), dayCode);
    return sql;
}

fp::Result<bool> TimeZoneAllows(Storage& storage, const QString& paddedId, const QDateTime& moment)
{
    const QString day = weekdayCode(moment.date());
    // The column is numeric: MariaDB would read "00002' OR ..." as user 2. Only a user number is one.
    static const QRegularExpression userNumber(QStringLiteral("^[0-9]{1,5}$"));
    // An invalid date, or an id that is not one to five digits such as "00002' OR 1", returns
    // false without querying rather than an error.
    if (day.isEmpty() || !userNumber.match(paddedId).hasMatch())
        return false;
    auto query = storage.query({timeZoneStatement(day), {paddedId}});
    if (!query)
        return query.error();
    // No row means the user is unknown or the user's group does not exist.
    if (!query->next())
        return false;
    GroupSlots zones;
    for (int k = 1; k <= 5; ++k) {
        // An empty slot joins no TZ row: its name is NULL along with its times.
        if (query->value(QStringLiteral("ZONE%1").arg(k)).isNull())
            continue;
        const auto in = timeOfColumn(query->value(QStringLiteral("IN%1").arg(k)));
        const auto out = timeOfColumn(query->value(QStringLiteral("OUT%1").arg(k)));
        if (in && out)
            zones[static_cast<size_t>(k - 1)] = TimeSlot{*in, *out};
    }
    return slotsAllow(zones, moment.time());
}

} // namespace tavo

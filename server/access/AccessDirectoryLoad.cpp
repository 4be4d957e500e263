/*
 * Fills DirectoryContents from three queries run one after another: the zone's users (zoneId bound
 * to both placeholders), then every group, then every zone. The first query that fails ends the
 * load with its error, naming the list it was reading. Rows keep the database's order, since
 * replace sorts them.
 */
#include "AccessDirectoryLoad.h"

#include <QSqlQuery>

#include "Storage.h"

namespace tavo {
namespace {

// The zone's users as the template load picks them (their department's zone or their own), valid or not.
constexpr char kUsers[] =
    "SELECT US.USER_ID, US.USER_NAME, US.USER_VALID, US.TZG_ID "
    "FROM USER US LEFT JOIN DEPARTMENT DEP ON US.DEP_ID = DEP.DEP_ID WHERE (DEP.ZN_ID=? OR US.ZN_ID=?)";
constexpr char kGroups[] = "SELECT TZG_ID, TZ_ID_1, TZ_ID_2, TZ_ID_3, TZ_ID_4, TZ_ID_5 FROM TZG";
// Monday first, as the directory keeps the days.
constexpr char kZones[] =
    "SELECT TZ_ID, TZ_MON_IN, TZ_MON_OUT, TZ_TUE_IN, TZ_TUE_OUT, TZ_WED_IN, TZ_WED_OUT, TZ_THU_IN, TZ_THU_OUT, "
    "TZ_FRI_IN, TZ_FRI_OUT, TZ_SAT_IN, TZ_SAT_OUT, TZ_SUN_IN, TZ_SUN_OUT FROM TZ";

// Keeps the storage error's code and prefixes its message, as in "cannot read the time zones:
// <message>".
fp::Error readFailure(const char* what, const fp::Error& error)
{
    return fp::makeError(error.code, std::string("cannot read ") + what + ": " + error.message);
}

} // namespace

fp::Result<DirectoryContents> LoadAccessDirectory(Storage& storage, const QString& zoneId)
{
    DirectoryContents contents;
    auto users = storage.query({QString::fromLatin1(kUsers), {zoneId, zoneId}});
    if (!users)
        return readFailure("the users", users.error());
    while (users->next()) {
        DirectoryUser user;
        user.userId = users->value(0).toInt();
        user.name = users->value(1).toString().toLatin1().toStdString();
        // Only exactly "Y" makes a user valid; any other text or NULL leaves the user refused.
        user.valid = users->value(2).toString() == QStringLiteral("Y");
        user.groupId = users->value(3).toInt();
        contents.users.push_back(std::move(user));
    }
    auto groups = storage.query({QString::fromLatin1(kGroups), {}});
    if (!groups)
        return readFailure("the time-zone groups", groups.error());
    while (groups->next()) {
        DirectoryGroup group;
        group.groupId = groups->value(0).toInt();
        for (int k = 0; k < 5; ++k)
            group.zoneIds[std::size_t(k)] = groups->value(k + 1).toInt();
        contents.groups.push_back(group);
    }
    auto zones = storage.query({QString::fromLatin1(kZones), {}});
    if (!zones)
        return readFailure("the time zones", zones.error());
    while (zones->next()) {
        DirectoryZone zone;
        zone.zoneId = zones->value(0).toInt();
        // Day d reads columns 1 + 2d and 2 + 2d: Wednesday, d = 2, takes columns 5 and 6, which
        // are TZ_WED_IN and TZ_WED_OUT.
        for (int day = 0; day < 7; ++day) {
            const auto in = timeOfColumn(zones->value(1 + 2 * day));
            const auto out = timeOfColumn(zones->value(2 + 2 * day));
            // A day whose start or end is NULL or unreadable stays empty, and an empty day never
            // admits.
            if (in && out)
                zone.days[std::size_t(day)] = TimeSlot{*in, *out};
        }
        contents.zones.push_back(zone);
    }
    return contents;
}

} // namespace tavo

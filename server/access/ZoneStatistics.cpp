#include "ZoneStatistics.h"

#include <QSqlQuery>

#include "Storage.h"

namespace tavo {
namespace {

// The templates of the zone's users as the zone's cache holds them: users whose department is in the
// zone and users assigned to the zone directly (a user enrolled at a terminal has no department), each
// template once. No row when the zone is not in ZONE.
constexpr char kTemplateCount[] =
    " select zone.zn_name, count(tpl.tpl_id) as no "
    " from zone, template tpl, user left join department dep on user.dep_id = dep.dep_id "
    " where zone.zn_id=? and tpl.user_id = user.user_id and (dep.zn_id = zone.zn_id or user.zn_id = zone.zn_id) "
    " group by zone.zn_name order by zn_name ";

constexpr char kUserCount[] =
    " select q1.*, q1.total + q2.total as total_user  from  "
    " (select zone.*, case when SUM(dep.no) is null then '0'  else SUM(dep.NO) end as total  "
    " from zone left join (select dep.zn_id, count(user.user_id) as no from user left join  "
    " department dep on user.dep_id = dep.dep_id group by dep.zn_id) dep on zone.zn_id = dep.zn_id  "
    " group by zone.zn_name order by zn_name)q1,  "
    " (select zn.*, count(us.user_id) as total from zone zn left join user us on  "
    " zn.zn_id = us.zn_id group by zn.zn_id)q2   "
    " where q1.zn_id = q2.zn_id and q1.zn_id=? and q2.zn_id=? order by q1.zn_name ";

constexpr char kLogCount[] =
    " select zone.zn_name, case when SUM(dep.no) is null then '0'  else SUM(dep.NO) end as no "
    " from zone left join (select dep.zn_id, count(log.glog_id) as no from general_log log, user left join"
    " department dep on user.dep_id = dep.dep_id where log.user_id = user.user_id group by dep.zn_id) dep on "
    " zone.zn_id = dep.zn_id where zone.zn_id=? group by zone.zn_name order by zn_name";

constexpr char kDeviceCount[] =
    " select svr_name,count(ID) as no from device, server where device.svr_id= server.svr_id  "
    "and server.zn_id=? group by zn_id ";

// The named column of the first row as a whole number; 0 without a row.
fp::Result<qint64> firstRowNumber(Storage& storage, const char* sql, const QVariantList& values, const char* column)
{
    auto query = storage.query({QString::fromLatin1(sql), values});
    if (!query)
        return query.error();
    if (!query->next())
        return qint64{0};
    // SUM comes back as a decimal (or the text '0'): read it through its text.
    bool ok = false;
    const QString text = query->value(QString::fromLatin1(column)).toString();
    const qint64 value = text.toLongLong(&ok);
    if (ok)
        return value;
    const double number = text.toDouble(&ok);
    if (ok)
        return static_cast<qint64>(number);
    return fp::makeError(fp::ErrorCode::CorruptData, "not a count: " + text.toStdString());
}

} // namespace

fp::Result<qint64> ZoneTemplateCount(Storage& storage, const QString& zoneId)
{
    return firstRowNumber(storage, kTemplateCount, {zoneId}, "no");
}

fp::Result<qint64> ZoneUserCount(Storage& storage, const QString& zoneId)
{
    return firstRowNumber(storage, kUserCount, {zoneId, zoneId}, "total_user");
}

fp::Result<qint64> ZoneLogCount(Storage& storage, const QString& zoneId)
{
    return firstRowNumber(storage, kLogCount, {zoneId}, "no");
}

fp::Result<qint64> ZoneDeviceCount(Storage& storage, const QString& zoneId)
{
    if (zoneId.trimmed() == QStringLiteral("0"))
        return qint64{0};
    return firstRowNumber(storage, kDeviceCount, {zoneId}, "no");
}

} // namespace tavo

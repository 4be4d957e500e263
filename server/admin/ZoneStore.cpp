/*
 * Serves the zone window from the ZONE table and the tables that point at it. Lists and counts are
 * read through readLookup and readRows, one zone through readFirst, and writes go through
 * saveRecord and ExecDB. The totals list adds two per-zone user counts from separate subqueries
 * joined on the zone key.
 */
#include "ZoneStore.h"

namespace tavo {
namespace {

// Department users per zone (q1) plus own-zone users per zone (q2). q1 is grouped by the zone's key:
// grouped by name, two zones of one name would make one row, and one of them would vanish from the
// list with its users counted under the other.
constexpr char kTotals[] =
    " select q1.*, q1.total + q2.total as total_user  from  "
    "(select zone.*, case when SUM(dep.no) is null then '0'  else SUM(dep.NO) end as total "
    " from zone left join (select dep.zn_id, count(user.user_id) as no from user left join "
    " department dep on user.dep_id = dep.dep_id group by dep.zn_id) dep on zone.zn_id = dep.zn_id "
    " group by zone.zn_id order by zn_name)q1, "
    " (select zn.*, count(us.user_id) as total from zone zn left join user us on "
    "  zn.zn_id = us.zn_id group by zn.zn_id)q2  "
    " where q1.zn_id = q2.zn_id order by q1.zn_name ";

} // namespace

fp::Result<std::vector<LookupEntry>> ZoneStore::names()
{
    // All zones as ZN_ID and ZN_NAME pairs, in name order.
    return readLookup(m_storage, {QStringLiteral("SELECT * FROM ZONE ORDER BY ZN_NAME"), {}}, "ZN_ID", "ZN_NAME");
}

fp::Result<std::vector<ZoneTotalRow>> ZoneStore::totals()
{
    // The q1 and q2 counts are added per zone. For example, 3 users through departments and 2 by
    // own ZN_ID show 5. SUM over no department rows is NULL, so q1 substitutes '0'.
    return readRows<ZoneTotalRow>(m_storage, {QString::fromLatin1(kTotals), {}}, [](const QSqlQuery& row) {
        return ZoneTotalRow{row.value(QStringLiteral("ZN_ID")).toInt(), row.value(QStringLiteral("ZN_NAME")).toString(),
                            row.value(QStringLiteral("ZN_REMARK")).toString(), dateValue(row, "DATE"),
                            row.value(QStringLiteral("total_user")).toLongLong()};
    });
}

fp::Result<std::vector<ZoneServerEntry>> ZoneStore::servers(int zone)
{
    // Only IP and name are selected, read by position in that order.
    return readRows<ZoneServerEntry>(m_storage, {QStringLiteral("SELECT SVR_IP, SVR_NAME FROM SERVER WHERE ZN_ID=?"), {zone}},
                                     [](const QSqlQuery& row) {
                                         return ZoneServerEntry{row.value(0).toString(), row.value(1).toString()};
                                     });
}

fp::Result<std::vector<ZoneDepartmentEntry>> ZoneStore::departments(int zone)
{
    // The inner join means a department without users yields no row; counts are grouped per
    // department.
    const QString sql = QStringLiteral(
        "select  dep_name, count(user_Id) as No from user, department where user.dep_id = department.dep_id "
        " and department.zn_id=? group by user.dep_id order by dep_name");
    return readRows<ZoneDepartmentEntry>(m_storage, {sql, {zone}}, [](const QSqlQuery& row) {
        return ZoneDepartmentEntry{row.value(0).toString(), row.value(1).toLongLong()};
    });
}

fp::Result<std::optional<ZoneRecord>> ZoneStore::record(int id)
{
    // readFirst gives nullopt when no zone has the id.
    return readFirst<ZoneRecord>(m_storage, {QStringLiteral("SELECt * FROM ZONE WHERE ZN_ID =?"), {id}},
                                     [](const QSqlQuery& row) {
                                         return ZoneRecord{row.value(QStringLiteral("ZN_ID")).toInt(),
                                                           row.value(QStringLiteral("ZN_NAME")).toString(),
                                                           row.value(QStringLiteral("ZN_REMARK")).toString(),
                                                           dateValue(row, "DATE")};
                                     });
}

fp::Result<int> ZoneStore::save(const ZoneRecord& record, const QDateTime& now)
{
    // saveRecord chooses insert or update from record.id. Both statements stamp DATE with now, and
    // the update binds the id last for its WHERE.
    return saveRecord(m_storage, record.id,
                      {QStringLiteral("INSERT INTO ZONE(ZN_NAME, ZN_REMARK, DATE) VALUES (?, ?, ?)"),
                       {record.name, record.remark, dateStamp(now)}},
                      {QStringLiteral("UPDATE ZONE SET ZN_NAME=?, ZN_REMARK=?, DATE=? WHERE ZN_ID=?"),
                       {record.name, record.remark, dateStamp(now), record.id}});
}

bool ZoneStore::remove(int id)
{
    // Deletes the ZONE row by key alone, returning ExecDB's result as is.
    return m_storage.ExecDB({QStringLiteral("DELETE FROM ZONE WHERE ZN_ID=?"), {id}});
}

} // namespace tavo

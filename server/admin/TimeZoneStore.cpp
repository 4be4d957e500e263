/*
 * Builds and runs the SQL for time zones, time-zone groups and group membership, with every value
 * bound. Zone times are written as hh:mm:ss text and read back as QTime, and the list query
 * formats them in SQL as one column per day. A group holds five zone ids, stored as 0 when empty,
 * and its list joins TZ five times to name each slot. Saves update when the record has an id;
 * otherwise they insert and then take the highest id with the saved name. Deletes refuse the
 * default zones and group before touching the database.
 */
#include "TimeZoneStore.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include "Helpers.h"
#include "Storage.h"
#include "TextValue.h"

namespace tavo::admin {
namespace {

// An invalid or null time is stored as midnight; for example, an unset in time becomes 00:00:00.
QString timeText(const QTime& t)
{
    return (t.isValid() ? t : QTime(0, 0)).toString(QStringLiteral("hh:mm:ss"));
}

QString zoneListSql()
{
    QString sql = QStringLiteral("SELECT TZ.TZ_ID, TZ.TZ_NAME");
    // QString::arg replaces only %1 to %99, so the MySQL formats %H and %i pass through. For MON
    // this adds a column TZ_MON such as "08:00 To 17:00".
    for (const char* d : kTimeZoneDays)
        sql += QStringLiteral(", CONCAT( time_format( TZ.TZ_%1_IN,'%H:%i'),' To ',  time_format( TZ.TZ_%1_OUT,'%H:%i') )as TZ_%1")
                   .arg(QLatin1String(d));
    return sql + QStringLiteral(" FROM TZ ORDER BY TZ.TZ_ID");
}

QString groupListSql()
{
    QString sql = QStringLiteral("SELECT TZG.TZG_NAME, TZG.TZG_ID");
    // Each slot's name and id are selected as a pair, so slot n has columns 2n and 2n+1 after the
    // group name and id.
    for (int n = 1; n <= 5; ++n)
        sql += QStringLiteral(", TZ%1.TZ_NAME AS ZONE%1, TZ%1.TZ_ID AS ID%1").arg(n);
    sql += QStringLiteral(" FROM TZG ");
    // One left join per slot keeps groups with empty slots; an empty slot gets a NULL name and id.
    for (int n = 1; n <= 5; ++n)
        sql += QStringLiteral("LEFT JOIN (SELECT TZ_ID, TZ_NAME FROM TZ  )TZ%1 ON TZG.TZ_ID_%1 = TZ%1.TZ_ID ").arg(n);
    return sql + QStringLiteral("ORDER BY TZG.TZG_ID");
}

constexpr char kUserColumns[] =
    "select user.user_id, user.user_name, dep.dep_name, sec.sec_name, tzg.tzg_name from user "
    "left join department dep on user.dep_id = dep.dep_id  "
    "left join section sec on user.sec_id = sec.sec_id  "
    "left join tzg on user.tzg_id = tzg.tzg_id ";

// The three optional conditions of the available-users search and of ">>".
QString filterSql(const GroupUserFilter& filter, QVariantList& values)
{
    // Each condition appends its value in placeholder order, after whatever the caller already put
    // into values. The text goes in unchanged, so any wildcards are the operator's own.
    QString sql;
    if (!filter.text.isEmpty()) {
        sql += filter.byName ? QStringLiteral(" and user.user_name like ? ") : QStringLiteral(" and user.user_id like ? ");
        values.append(filter.text);
    }
    if (!filter.departmentId.isEmpty()) {
        sql += QStringLiteral(" and dep.dep_id = ? ");
        values.append(filter.departmentId);
    }
    if (!filter.sectionId.isEmpty()) {
        sql += QStringLiteral(" and sec.sec_id = ? ");
        values.append(filter.sectionId);
    }
    return sql;
}

} // namespace

TimeZoneRecord TimeZoneRecord::wholeDay()
{
    TimeZoneRecord r;
    r.in.fill(QTime(0, 0));
    r.out.fill(QTime(23, 59));
    return r;
}

QString TimeZoneGroupRow::zonesText() const
{
    // Empty slots stay as empty entries: names Day, empty, Night, empty, empty give "( Day, ,
    // Night, ,  )".
    return QStringLiteral("( ") + QStringList(zoneNames.begin(), zoneNames.end()).join(QStringLiteral(", ")) +
           QStringLiteral(" )");
}

fp::Result<QList<TimeZoneRow>> TimeZoneStore::timeZones()
{
    auto q = m_storage.query({zoneListSql(), {}});
    if (!q)
        return q.error();
    QList<TimeZoneRow> rows;
    while (q->next()) {
        TimeZoneRow row;
        row.id = q->value(0).toLongLong();
        row.name = q->value(1).toString();
        // Day columns start at 2 in kTimeZoneDays order, so Sunday is column 2 and Saturday column
        // 8.
        for (int d = 0; d < 7; ++d)
            row.days[static_cast<std::size_t>(d)] = q->value(2 + d).toString();
        rows.append(row);
    }
    return rows;
}

fp::Result<TimeZoneRecord> TimeZoneStore::timeZone(qint64 id)
{
    auto q = m_storage.query({QStringLiteral("SELECT * FROM TZ WHERE TZ_ID=?"), {id}});
    if (!q)
        return q.error();
    if (!q->next())
        return fp::makeError(fp::ErrorCode::NotFound, "No Record Found! ");
    TimeZoneRecord r;
    r.id = q->value(QStringLiteral("TZ_ID")).toLongLong();
    r.name = q->value(QStringLiteral("TZ_NAME")).toString();
    // Reads TZ_SUN_IN, TZ_SUN_OUT and so on by name; a NULL column gives an invalid QTime, which
    // saving turns into midnight.
    for (std::size_t d = 0; d < 7; ++d) {
        const QString day = QLatin1String(kTimeZoneDays[d]);
        r.in[d] = q->value(QStringLiteral("TZ_") + day + QStringLiteral("_IN")).toTime();
        r.out[d] = q->value(QStringLiteral("TZ_") + day + QStringLiteral("_OUT")).toTime();
    }
    return r;
}

fp::Result<QList<Choice>> TimeZoneStore::zoneChoices()
{
    return choices(QStringLiteral("SELECT TZ_ID, TZ_NAME FROM TZ ORDER BY TZ_NAME"));
}

fp::Result<qint64> TimeZoneStore::saveTimeZone(const TimeZoneRecord& r)
{
    QStringList columns{QStringLiteral("TZ_NAME")};
    // The name is cut to 20 characters, and the same cut name is used to find the new id after an
    // insert.
    QVariantList values{notNull(r.name.left(20))};
    for (std::size_t d = 0; d < 7; ++d) {
        const QString day = QLatin1String(kTimeZoneDays[d]);
        columns << QStringLiteral("TZ_") + day + QStringLiteral("_IN") << QStringLiteral("TZ_") + day + QStringLiteral("_OUT");
        values << timeText(r.in[d]) << timeText(r.out[d]);
    }
    if (r.id != 0) {
        values.append(r.id);
        // Joining with "=?, " and closing with "=? WHERE" yields TZ_NAME=?, TZ_SUN_IN=?, and so on
        // to TZ_SAT_OUT=? WHERE TZ_ID=?: fifteen columns, with the id bound last.
        if (!m_storage.PostDB({QStringLiteral("UPDATE TZ SET ") + columns.join(QStringLiteral("=?, ")) +
                                   QStringLiteral("=? WHERE TZ_ID=?"),
                               values}))
            return fp::makeError(fp::ErrorCode::IoError, "TZ save failed");
        return r.id;
    }
    // One placeholder per column, fifteen in all.
    const QString marks = QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(','));
    if (!m_storage.PostDB({QStringLiteral("INSERT INTO TZ(") + columns.join(QLatin1Char(',')) +
                               QStringLiteral(") VALUES (") + marks + QLatin1Char(')'),
                           values}))
        return fp::makeError(fp::ErrorCode::IoError, "TZ save failed");
    // When two zones share a name, the newest one, with the highest TZ_ID, is returned.
    auto q = m_storage.query({QStringLiteral("SELECT MAX(TZ_ID) FROM TZ WHERE TZ_NAME=?"), {notNull(r.name.left(20))}});
    if (!q || !q->next())
        return fp::makeError(fp::ErrorCode::NotFound, "saved time zone not found");
    return q->value(0).toLongLong();
}

DeleteOutcome TimeZoneStore::deleteTimeZone(qint64 id)
{
    // Zones 1 to 5 are refused without running any query.
    if (isDefaultZone(id))
        return DeleteOutcome::Refused;
    return m_storage.DeleteWhere(QStringLiteral("TZ"), QStringLiteral("TZ_ID"), id) ? DeleteOutcome::Deleted
                                                                                     : DeleteOutcome::Failed;
}

fp::Result<QList<TimeZoneGroupRow>> TimeZoneStore::groups()
{
    auto q = m_storage.query({groupListSql(), {}});
    if (!q)
        return q.error();
    QList<TimeZoneGroupRow> rows;
    while (q->next()) {
        TimeZoneGroupRow row;
        row.name = q->value(0).toString();
        row.id = q->value(1).toLongLong();
        for (std::size_t n = 0; n < 5; ++n) {
            // Slot n, counted from 0, reads its name from column 2+2n and its id from 3+2n; an
            // empty slot's NULLs become empty text and 0.
            row.zoneNames[n] = q->value(static_cast<int>(2 + 2 * n)).toString();
            row.zoneIds[n] = q->value(static_cast<int>(3 + 2 * n)).toLongLong();
        }
        rows.append(row);
    }
    return rows;
}

fp::Result<TimeZoneGroupRecord> TimeZoneStore::group(qint64 id)
{
    auto q = m_storage.query({QStringLiteral("SELECT TZG.* FROM  TZG WHERE TZG_ID=?"), {id}});
    if (!q)
        return q.error();
    if (!q->next())
        return fp::makeError(fp::ErrorCode::NotFound, "No Record Found! ");
    TimeZoneGroupRecord r;
    r.id = q->value(QStringLiteral("TZG_ID")).toLongLong();
    r.name = q->value(QStringLiteral("TZG_NAME")).toString();
    for (std::size_t n = 0; n < 5; ++n)
        r.zones[n] = q->value(QStringLiteral("TZ_ID_%1").arg(n + 1)).toLongLong();
    return r;
}

fp::Result<qint64> TimeZoneStore::saveGroup(const TimeZoneGroupRecord& r)
{
    // Values go in as name, then five zones, then the id for an update's WHERE.
    QVariantList values{notNull(r.name)};
    for (qint64 zone : r.zones)
        values.append(zone > 0 ? zone : 0); // an empty box stores '0'
    if (r.id != 0) {
        values.append(r.id);
        if (!m_storage.PostDB({QStringLiteral("UPDATE TZG SET TZG_NAME=?, TZ_ID_1=?, TZ_ID_2=?, TZ_ID_3=?, TZ_ID_4=?, "
                                              "TZ_ID_5=? WHERE TZG_ID=?"),
                               values}))
            return fp::makeError(fp::ErrorCode::IoError, "TZG save failed");
        return r.id;
    }
    if (!m_storage.PostDB({QStringLiteral("INSERT INTO TZG(TZG_NAME, TZ_ID_1, TZ_ID_2, TZ_ID_3, TZ_ID_4, TZ_ID_5) "
                                          "VALUES (?, ?, ?, ?, ?, ?)"),
                           values}))
        return fp::makeError(fp::ErrorCode::IoError, "TZG save failed");
    // As with zones, the new group is the highest TZG_ID with the saved name.
    auto q = m_storage.query({QStringLiteral("SELECT MAX(TZG_ID) FROM TZG WHERE TZG_NAME=?"), {notNull(r.name)}});
    if (!q || !q->next())
        return fp::makeError(fp::ErrorCode::NotFound, "saved group not found");
    return q->value(0).toLongLong();
}

DeleteOutcome TimeZoneStore::deleteGroup(qint64 id)
{
    // Group 1 is refused without running any query.
    if (isDefaultGroup(id))
        return DeleteOutcome::Refused;
    return m_storage.ExecDB({QStringLiteral("DELETE FROM TZG WHERE TZG_ID=?"), {id}}) ? DeleteOutcome::Deleted
                                                                                       : DeleteOutcome::Failed;
}

fp::Result<QList<GroupUser>> TimeZoneStore::users(const QString& sql, const QVariantList& values)
{
    auto q = m_storage.query({sql, values});
    if (!q)
        return q.error();
    QList<GroupUser> rows;
    while (q->next())
        rows.append({PadUserId(q->value(0).toString()), q->value(1).toString(), q->value(2).toString(),
                     q->value(3).toString(), q->value(4).toString()});
    return rows;
}

fp::Result<QList<GroupUser>> TimeZoneStore::selectedUsers(qint64 group)
{
    return users(QString::fromLatin1(kUserColumns) +
                     QStringLiteral("where user.tzg_id =?  order by user.user_id, user.user_name, dep.dep_name, sec.sec_name "),
                 {group});
}

fp::Result<QList<GroupUser>> TimeZoneStore::availableUsers(qint64 group, const GroupUserFilter& filter)
{
    // The group value comes first, for the "tzg_id <> ?" test that precedes the filter conditions.
    QVariantList values{group};
    const QString conditions = filterSql(filter, values);
    // Without a filter the list is grouped by the users' present groups, with one by name.
    const QString order = conditions.isEmpty()
                              ? QStringLiteral(" order by tzg.tzg_name, user.user_id, user.user_name, dep.dep_name, sec.sec_name ")
                              : QStringLiteral(" order by tzg.tzg_name, user.user_name, dep.dep_name, sec.sec_name");
    return users(QString::fromLatin1(kUserColumns) + QStringLiteral("where user.tzg_id <> ?  ") + conditions + order,
                 values);
}

bool TimeZoneStore::assign(const QString& userId, qint64 group)
{
    return m_storage.ExecDB({QStringLiteral("UPDATE USER SET TZG_ID=? WHERE USER_ID=?"), {group, userId}});
}

bool TimeZoneStore::assignAll(qint64 group, const GroupUserFilter& filter)
{
    // The group is bound twice, once as the new value and once to exclude its present members,
    // before the filter's values. The joins match those of the listing, so the department and
    // section conditions select the same users the available list shows.
    QVariantList values{group, group};
    const QString conditions = filterSql(filter, values);
    return m_storage.ExecDB({QStringLiteral("update user  left join department dep on user.dep_id = dep.dep_id    "
                                            "left join section sec on user.sec_id = sec.sec_id    "
                                            "left join tzg on user.tzg_id = tzg.tzg_id  set user.tzg_id = ? "
                                            "where   user.tzg_id <> ? ") +
                                 conditions,
                             values});
}

bool TimeZoneStore::unassignAll(qint64 group)
{
    // Members go back to group 0, written as the text '0'.
    return m_storage.ExecDB({QStringLiteral("UPDATE USER SET TZG_ID='0' WHERE TZG_ID = ?"), {group}});
}

fp::Result<QList<Choice>> TimeZoneStore::choices(const QString& sql)
{
    auto q = m_storage.query({sql, {}});
    if (!q)
        return q.error();
    QList<Choice> rows;
    // Every choice query selects the id first and the name second.
    while (q->next())
        rows.append({q->value(0).toString(), q->value(1).toString()});
    return rows;
}

fp::Result<QList<Choice>> TimeZoneStore::departments()
{
    return choices(QStringLiteral("SELECT DEP_ID, DEP_NAME FROM DEPARTMENT ORDER BY DEP_NAME"));
}

fp::Result<QList<Choice>> TimeZoneStore::sections()
{
    return choices(QStringLiteral("SELECT SEC_ID, SEC_NAME FROM SECTION ORDER BY SEC_NAME"));
}

} // namespace tavo::admin

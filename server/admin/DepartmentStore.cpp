/*
 * Reads and writes DEPARTMENT for the department window through the shared statement helpers:
 * readLookup, readRows and readFirst for reads, saveRecord and writeOnly for writes.
 */
#include "DepartmentStore.h"

#include "Helpers.h"

namespace tavo {

fp::Result<std::vector<LookupEntry>> DepartmentStore::names()
{
    // Pairs each DEP_ID with its DEP_NAME, in name order.
    return readLookup(m_storage, {QStringLiteral("SELECT * FROM DEPARTMENT ORDER BY DEP_NAME"), {}}, "DEP_ID", "DEP_NAME");
}

fp::Result<std::vector<DepartmentListRow>> DepartmentStore::list()
{
    // The LEFT JOINs keep departments that have no zone or no users. COUNT over USER.USER_ID
    // counts only the matched users, so a department without members gets 0.
    const QString sql = QStringLiteral(
        " SELECT DEP.DEP_ID,DEP.DEP_NAME,DEP.ZN_ID,DEP.DATE, ZN.ZN_NAME, COUNT(USER.USER_ID) AS NO  FROM DEPARTMENT DEP "
        " LEFT JOIN ZONE ZN ON DEP.ZN_ID = ZN.ZN_ID LEFT JOIN USER ON USER.DEP_ID = DEP.DEP_ID"
        " GROUP BY DEP.DEP_ID ORDER BY DEP.DEP_NAME ");
    return readRows<DepartmentListRow>(m_storage, {sql, {}}, [](const QSqlQuery& row) {
        // A null DATE stays an invalid QDateTime instead of going through a conversion.
        return DepartmentListRow{row.value(0).toInt(), row.value(1).toString(), row.value(2).toInt(),
                                 row.value(3).isNull() ? QDateTime() : row.value(3).toDateTime(),
                                 row.value(4).toString(), row.value(5).toInt()};
    });
}

fp::Result<std::optional<DepartmentRecord>> DepartmentStore::record(int id)
{
    return readFirst<DepartmentRecord>(
        m_storage, {QStringLiteral("SELECT * FROM DEPARTMENT WHERE DEP_ID=?"), {id}}, [](const QSqlQuery& row) {
            return DepartmentRecord{row.value(QStringLiteral("DEP_ID")).toInt(), row.value(QStringLiteral("DEP_NAME")).toString(),
                                    row.value(QStringLiteral("ZN_ID")).toInt(), dateValue(row, "DATE")};
        });
}

fp::Result<std::vector<DepartmentMemberRow>> DepartmentStore::members(int id)
{
    // USER.* is read by column name; SEC_NAME is empty for users whose section is missing.
    const QString sql = QStringLiteral(
        " SELECT USER.*, SEC.SEC_NAME FROM USER LEFT JOIN   SECTION SEC ON USER.SEC_ID = SEC.SEC_ID WHERE USER.DEP_ID=?"
        " ORDER BY USER.USER_ID ");
    return readRows<DepartmentMemberRow>(m_storage, {sql, {id}}, [](const QSqlQuery& row) {
        return DepartmentMemberRow{PadUserId(row.value(QStringLiteral("USER_ID")).toString()),
                                   row.value(QStringLiteral("USER_NAME")).toString(),
                                   row.value(QStringLiteral("FULL_NAME")).toString(),
                                   row.value(QStringLiteral("USER_EMPNO")).toString(),
                                   row.value(QStringLiteral("SEC_NAME")).toString(),
                                   dateValue(row, "REG_DATE"),
                                   row.value(QStringLiteral("USER_VALID")).toString(),
                                   row.value(QStringLiteral("USER_ITPL")).toInt()};
    });
}

fp::Result<int> DepartmentStore::save(const DepartmentRecord& record, const QDateTime& now)
{
    // saveRecord picks between the two statements by record.id. Both stamp DATE with now, and the
    // update binds the id last to match its WHERE placeholder.
    return saveRecord(m_storage, record.id, {QStringLiteral("INSERT INTO DEPARTMENT(DEP_NAME, ZN_ID, DATE) VALUES (?, ?, ?)"),
                                       {record.name, record.zoneId, dateStamp(now)}},
                      {QStringLiteral("UPDATE DEPARTMENT SET DEP_NAME=?, ZN_ID=?, DATE=? WHERE DEP_ID=?"),
                                           {record.name, record.zoneId, dateStamp(now), record.id}});
}

fp::Status DepartmentStore::remove(int id)
{
    // Only the department row is deleted; the users' DEP_ID values are left unchanged.
    return writeOnly(m_storage, {QStringLiteral("DELETE FROM DEPARTMENT WHERE DEP_ID=?"), {id}});
}

} // namespace tavo

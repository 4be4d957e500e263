/*
 * Reads and writes USER.DEP_ID for the department member window. Both user lists share one SELECT
 * and differ only in their WHERE fragment, and each assignment is a single UPDATE run through
 * ExecDB.
 */
#include "DepartmentMemberStore.h"

#include "Helpers.h"

namespace tavo {

fp::Result<std::vector<DepartmentUserRow>> DepartmentMemberStore::users(const QString& condition, int department)
{
    // The condition is spliced into the SQL text; only the two fixed fragments from available and
    // selected reach it, and each has the one placeholder that department binds.
    const QString sql = QStringLiteral(" SELECT USER.USER_ID, USER.USER_NAME, DEP.DEP_NAME  FROM "
                                       " USER LEFT JOIN DEPARTMENT DEP ON USER.DEP_ID = DEP.DEP_ID ")
        + condition + QStringLiteral(" ORDER BY USER.USER_ID ");
    return readRows<DepartmentUserRow>(m_storage, {sql, {department}}, [](const QSqlQuery& row) {
        // The LEFT JOIN keeps users whose DEP_ID matches no department, with an empty department
        // name.
        return DepartmentUserRow{PadUserId(row.value(0).toString()), row.value(1).toString(), row.value(2).toString()};
    });
}

fp::Result<std::vector<DepartmentUserRow>> DepartmentMemberStore::available(int department)
{
    // In SQL, NULL <> ? is never true, so users whose DEP_ID is NULL appear in neither list.
    return users(QStringLiteral(" WHERE USER.DEP_ID <> ?"), department);
}

fp::Result<std::vector<DepartmentUserRow>> DepartmentMemberStore::selected(int department)
{
    return users(QStringLiteral(" WHERE USER.DEP_ID = ?"), department);
}

fp::Result<QString> DepartmentMemberStore::zoneName(int department)
{
    auto query = m_storage.query({QStringLiteral(" SELECT ZN.ZN_NAME FROM DEPARTMENT DEP "
                                                 " LEFT JOIN ZONE ZN ON DEP.ZN_ID = ZN.ZN_ID WHERE DEP.DEP_ID=? "),
                                  {department}});
    if (!query)
        return query.error();
    // No row, or a department whose zone is missing, both give an empty name.
    return query->next() ? query->value(0).toString() : QString();
}

bool DepartmentMemberStore::assign(int department, const QString& userId)
{
    return m_storage.ExecDB({QStringLiteral("UPDATE USER SET DEP_ID=? WHERE USER_ID=?"), {department, userId}});
}

bool DepartmentMemberStore::release(const QString& userId)
{
    return m_storage.ExecDB({QStringLiteral("UPDATE USER SET DEP_ID='0' WHERE USER_ID=?"), {userId}});
}

bool DepartmentMemberStore::assignAll(int department)
{
    // department is bound twice, once for each placeholder.
    return m_storage.ExecDB({QStringLiteral("UPDATE USER SET DEP_ID=? WHERE DEP_ID <> ?"), {department, department}});
}

bool DepartmentMemberStore::releaseAll(int department)
{
    return m_storage.ExecDB({QStringLiteral("UPDATE USER SET DEP_ID='0' WHERE DEP_ID = ?"), {department}});
}

} // namespace tavo

/*
 * Reads and writes the USER and TEMPLATE rows of an enrollment through Storage.
 * StoreEnrolledFinger hands both statements to a single writeAll call, and ZoneOfUser tries the
 * department's zone before the user's own.
 */
#include "EnrolledFingerStore.h"

#include <QSqlQuery>

#include "Storage.h"

namespace tavo {

fp::Result<bool> UserExists(Storage& storage, const QString& paddedId)
{
    auto known = storage.query({QStringLiteral("SELECT USER_ID FROM USER WHERE USER_ID=?"), {paddedId}});
    if (!known)
        return known.error();
    return known->next();
}

fp::Status StoreEnrolledFinger(Storage& storage, const EnrolledFinger& finger)
{
    // A new user starts with USER_ITPL 1 for this template and an empty zone becomes "0"; for an
    // existing user the count is raised by one in the database itself.
    const Statement userRow = finger.newUser
        ? Statement{QStringLiteral("INSERT INTO USER(USER_ID,USER_EMPNO,REG_DATE,USER_ITPL,ZN_ID )VALUES (?, ?, ?, ?, ?)"),
                    {finger.paddedId, finger.paddedId, finger.stamp, 1,
                     finger.zoneId.isEmpty() ? QStringLiteral("0") : finger.zoneId}}
        : Statement{QStringLiteral("UPDATE USER SET USER_ITPL=USER_ITPL+1 WHERE USER_ID=?"), {finger.paddedId}};
    const Statement templateRow{QStringLiteral("INSERT INTO TEMPLATE(USER_ID,TPL_INDEX,TPL_DATA,DATE )VALUES (?, ?, ?, ?)"),
                                {finger.paddedId, finger.fingerIndex, finger.templateText, finger.stamp}};
    return storage.writeAll({userRow, templateRow});
}

fp::Result<QString> ZoneOfUser(Storage& storage, const QString& paddedId)
{
    auto byDepartment = storage.query(
        {QStringLiteral("SELECT ZN.ZN_ID FROM USER ,DEPARTMENT DEP, ZONE ZN  "
                        "WHERE USER.DEP_ID = DEP.DEP_ID AND DEP.ZN_ID = ZN.ZN_ID AND USER.USER_ID=? "),
         {paddedId}});
    if (!byDepartment)
        return byDepartment.error();
    // No row means the user has no department joined to a zone, or does not exist, so the user's
    // own ZN_ID is tried next.
    if (byDepartment->next())
        return byDepartment->value(0).toString();
    auto own = storage.query({QStringLiteral("SELECT ZN_ID FROM USER WHERE USER_ID=?"), {paddedId}});
    // A failure of this second query is not returned as an error; like a missing user, it yields
    // "0".
    if (own && own->next())
        return own->value(0).toString();
    return QStringLiteral("0");
}

} // namespace tavo

/*
 * Builds the parameterised SQL for the user list. One WHERE builder turns the filled search boxes
 * into conditions plus bound values, and the paged search, the detail read and the listed-page
 * selection splice the result between the shared name columns and joins. Values are appended to
 * the Statement's list in the order their "?" marks appear, with offset and count bound last. A
 * new condition must therefore push its values at the moment its text is added.
 */
#include "UserSearch.h"

#include <QStringList>

namespace tavo {

namespace {

// The zone is reached two ways: through the department (ZN) and through the user's own ZN_ID via
// the aliased subquery ZONE2. Both zone names can then be selected side by side.
const QString kJoins = QStringLiteral(
    " FROM USER LEFT JOIN DEPARTMENT DEP ON USER.DEP_ID = DEP.DEP_ID"
    " LEFT JOIN SECTION SEC ON USER.SEC_ID = SEC.SEC_ID"
    " LEFT JOIN ZONE ZN ON DEP.ZN_ID = ZN.ZN_ID"
    " LEFT JOIN (SELECT ZN_ID, ZN_NAME FROM ZONE) ZONE2 ON USER.ZN_ID = ZONE2.ZN_ID ");

// zone_name takes the user's own zone when DEP_ID is '0' and the department's zone otherwise. For
// example, DEP_ID 0 with USER.ZN_ID 3 shows zone 3's name.
const QString kNames = QStringLiteral(
    "ZONE2.ZN_NAME AS ZN_NAME2,SEC.SEC_NAME,DEP.DEP_NAME,ZN.ZN_NAME, ZN.ZN_ID , "
    "case when user.dep_id ='0' then zone2.zn_name else zn.zn_name end as zone_name");

// The WHERE clause (with its leading blank) and its values, in the order of the search boxes.
QString whereClause(const UserCriteria& c, QVariantList& values)
{
    QStringList conditions;
    // Adds a text condition only when the box holds more than blanks, and binds the trimmed text.
    // For the LIKE boxes nothing is wrapped around it, so only the operator's own wildcards widen
    // the match.
    const auto text = [&](const QString& typed, const char* condition) {
        if (typed.trimmed().isEmpty())
            return;
        conditions << QString::fromLatin1(condition);
        values << typed.trimmed();
    };
    text(c.userId, "USER.USER_ID = ?");
    text(c.userName, "USER.USER_NAME LIKE ?");
    text(c.fullName, "USER.FULL_NAME LIKE ?");
    text(c.empNo, "USER.USER_EMPNO LIKE ?");
    // Negative means not chosen, so 0 is a real filter value here.
    if (c.departmentId >= 0) {
        conditions << QStringLiteral("USER.DEP_ID = ?");
        values << c.departmentId;
    }
    if (c.sectionId >= 0) {
        conditions << QStringLiteral("USER.SEC_ID = ?");
        values << c.sectionId;
    }
    // Any other value, including empty, leaves validity unfiltered.
    if (c.valid == QLatin1String("Y") || c.valid == QLatin1String("N")) {
        conditions << QStringLiteral("USER.USER_VALID = ?");
        values << c.valid;
    }
    if (c.issued.isValid()) {
        // Compares by day only, so a registration at any time on the bound yyyy-MM-dd date
        // matches.
        conditions << QStringLiteral("DATE(USER.REG_DATE) = DATE(?)");
        values << c.issued.toString(QStringLiteral("yyyy-MM-dd"));
    }
    if (c.zoneId >= 0) {
        // Either zone path matches, so the one value is bound twice, once per mark.
        conditions << QStringLiteral("( DEP.ZN_ID = ? OR USER.ZN_ID=? ) ");
        values << c.zoneId << c.zoneId;
    }
    // For example, userId "12" and valid "Y" give " WHERE USER.USER_ID = ? AND USER.USER_VALID =
    // ?" with values ("12", "Y"). No filled box gives an empty string.
    return conditions.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
}

} // namespace

// True exactly when no box yields a condition; the values collected on the way are discarded.
bool UserCriteria::isEmpty() const
{
    QVariantList ignored;
    return whereClause(*this, ignored).isEmpty();
}

Statement userSearchStatement(const UserCriteria& criteria, int offset, int count)
{
    Statement s;
    const QString where = whereClause(criteria, s.values);
    // Without filters a fixed column list is selected; with filters USER.* is selected. Both carry
    // the same name columns and joins.
    if (where.isEmpty())
        s.sql = QStringLiteral("SELECT SQL_CALC_FOUND_ROWS user.user_id , user.user_name,user.full_name,user_valid,"
                               "user.reg_date,user.user_empno,user.user_photo, user.user_itpl, ")
            + kNames + kJoins;
    else
        s.sql = QStringLiteral("SELECT SQL_CALC_FOUND_ROWS USER.*,") + kNames + kJoins + where;
    // The two paging marks come after every filter mark, matching the values appended next.
    s.sql += QStringLiteral(" ORDER BY USER.USER_ID  limit ?,?");
    s.values << offset << count;
    return s;
}

Statement userDetailStatement(const QString& userId)
{
    // Keyed by USER_ID alone. USER.* plus ZN.ZN_ID means the result carries ZN_ID twice.
    return {QStringLiteral("SELECT USER.*,") + kNames + QStringLiteral("  ") + kJoins
                + QStringLiteral("WHERE USER.USER_ID=?  ORDER BY USER.USER_ID  LIMIT 1000 "),
            {userId}};
}

Statement listedUsersSelection(const UserCriteria& criteria, int offset, int count)
{
    Statement s;
    const QString where = whereClause(criteria, s.values);
    // Ordered as the list is, so that the rows removed are the rows the operator sees on the page.
    s.sql = QStringLiteral("( SELECT  USER.USER_ID AS UID  ") + kJoins + where
        + QStringLiteral(" ORDER BY USER.USER_ID  LIMIT ? , ? )USERID");
    s.values << offset << count;
    return s;
}

} // namespace tavo

/*
 * Builds the parameterized SQL of the transaction browser from a view. Every statement shares one
 * column list and one FROM clause. conditions() appends the view's filters as `?` placeholders and
 * pushes each value in the same order. transactionPage pages by LIMIT offset.
 * transactionPageStarts finds each page's first id with window functions, and transactionPageAt
 * then reads one page by its id range. listedTransactionIds gives the id set that counting and
 * deleting wrap in outer statements.
 */
#include "TransactionSearch.h"

namespace tavo::admin {
namespace {

// CROSS JOIN where a comma once stood: a comma binds looser than the LEFT JOINs after it, so their ON
// clauses could not name glog. The WHERE clause pairs each transaction with its user as before.
constexpr char kColumns[] =
    " svr.svr_name, svr.svr_id, zn.zn_name, glog.glog_id, glog.log_date ,glog.log_time,  "
    "date_format(glog.log_date,'%Y-%m-%d') as date, time_format(glog.log_time,'%h:%i:%s %p') as time,  "
    "case when user.dep_id ='0' then zone2.zn_name else zn.zn_name end as zone_name,  "
    "case when user.dep_id ='0' then zone2.zn_id else zn.zn_id end as zone_id,  "
    "user.user_id,user.user_name, user.user_photo,  dep.dep_id, dep.dep_name, dev.dev_id,dev.dev_ip, sect.sec_name ";

// The clause ends inside WHERE, so every condition added after it must begin with " AND".
constexpr char kFrom[] =
    " from  general_log glog CROSS JOIN user  left join department dep on user.dep_id = dep.dep_id  "
    "left join device dev on glog.dev_id = dev.dev_id left join section sect on user.sec_id = sect.sec_id  "
    "left join server svr on  glog.svr_id = svr.svr_id left join zone zn on svr.zn_id = zn.zn_id  "
    "LEFT JOIN (SELECT ZN_ID, ZN_NAME FROM ZONE) ZONE2 ON USER.ZN_ID = ZONE2.ZN_ID\t where glog.user_id = user.user_id ";

QString isoDate(const QDate& d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// Placeholders and values are appended in lockstep. Callers pass the statement's own value list,
// and any placeholder they add after this text must have its value appended after these.
QString conditions(const TransactionView& view, QVariantList& values)
{
    // The day view ignores the criteria entirely and filters on that single date.
    if (view.dayView) {
        values.append(isoDate(view.day));
        return QStringLiteral(" AND glog.log_date= date(?)");
    }
    const TransactionCriteria& c = view.criteria;
    QString sql;
    // A blank or all-space box adds nothing; otherwise the trimmed text is bound, so "  42 "
    // matches "42".
    auto add = [&](const QString& value, const char* text) {
        if (value.trimmed().isEmpty())
            return;
        sql += QLatin1String(text);
        values.append(value.trimmed());
    };
    add(c.userId, "  AND USER.USER_ID = ?");
    add(c.userName, " AND USER.USER_NAME = ?");
    add(c.departmentId, " AND USER.DEP_ID = ?");
    add(c.sectionId, " AND USER.SEC_ID = ?");
    add(c.serverId, " AND SVR.SVR_ID = ?");
    // A zone matches either the server's zone or the user's own zone, so the same value is bound
    // twice for the two placeholders.
    if (!c.zoneId.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND ( ZN.ZN_ID = ? OR USER.ZN_ID=? ) ");
        values << c.zoneId.trimmed() << c.zoneId.trimmed();
    }
    // Both device boxes compare DEV_ID, so filling both with different ids yields no rows.
    add(c.deviceChosen, " AND DEV.DEV_ID = ?");
    add(c.deviceText, " AND DEV.DEV_ID = ?");
    // Both date bounds are inclusive and only apply when the QDate is valid.
    if (c.from.isValid()) {
        sql += QStringLiteral(" AND GLOG.LOG_DATE >= DATE(?)");
        values.append(isoDate(c.from));
    }
    if (c.to.isValid()) {
        sql += QStringLiteral(" AND GLOG.LOG_DATE <= DATE(?)");
        values.append(isoDate(c.to));
    }
    return sql;
}

} // namespace

// True only when every text box is blank after trimming and neither date is valid; dayView plays
// no part.
bool TransactionCriteria::empty() const
{
    for (const QString* s : {&userId, &userName, &departmentId, &sectionId, &serverId, &zoneId, &deviceChosen, &deviceText})
        if (!s->trimmed().isEmpty())
            return false;
    return !from.isValid() && !to.isValid();
}

// dayView already defaults to true, so only the date needs setting.
TransactionView TransactionView::ofDay(const QDate& day)
{
    TransactionView v;
    v.day = day;
    return v;
}

TransactionView TransactionView::ofSearch(const TransactionCriteria& criteria)
{
    TransactionView v;
    v.dayView = false;
    v.criteria = criteria;
    return v;
}

Statement transactionPage(const TransactionView& view, qint64 offset, qint64 count, bool withTotal)
{
    Statement s;
    // SQL_CALC_FOUND_ROWS lets a following FOUND_ROWS() report the full match count despite LIMIT.
    // Negative offset or count is clamped to 0, and a count of 0 returns no rows.
    s.sql = QStringLiteral(" select ") + (withTotal ? QStringLiteral("SQL_CALC_FOUND_ROWS") : QString()) +
            QLatin1String(kColumns) + QLatin1String(kFrom) + conditions(view, s.values) +
            QStringLiteral(" order by glog.glog_id desc ") +
            QStringLiteral(" limit %1,%2").arg(qMax<qint64>(0, offset)).arg(qMax<qint64>(0, count));
    return s;
}

Statement transactionPageStarts(const TransactionView& view, qint64 pageSize)
{
    Statement s;
    // Rows are numbered from 1, newest first. MOD(RN - 1, pageSize) = 0 keeps rows 1, pageSize+1,
    // and so on: 2500 rows in pages of 1000 give starts at RN 1, 1001 and 2001, each carrying
    // TOTAL 2500. An empty view returns no rows.
    const QString rows = QStringLiteral(" select glog.glog_id as LID, ROW_NUMBER() OVER (ORDER BY glog.glog_id DESC) as RN, "
                                        "COUNT(*) OVER () as TOTAL ") +
                         QLatin1String(kFrom) + conditions(view, s.values);
    s.sql = QStringLiteral("SELECT LID, TOTAL FROM (") + rows + QStringLiteral(" ) PAGES WHERE MOD(RN - 1, ?) = 0 ORDER BY RN");
    // The page-size value comes after the conditions' values because its placeholder is last; the
    // clamp keeps the divisor at least 1.
    s.values.append(qMax<qint64>(1, pageSize));
    return s;
}

Statement transactionPageAt(const TransactionView& view, qint64 first, qint64 nextFirst, qint64 count)
{
    Statement s;
    // Ids descend within a page, so the page runs from `first` down to just above `nextFirst`. For
    // starts 5000 and 3999, page 0 reads ids <= 5000 and > 3999.
    s.sql = QStringLiteral(" select ") + QLatin1String(kColumns) + QLatin1String(kFrom) + conditions(view, s.values) +
            QStringLiteral(" AND glog.glog_id <= ?");
    s.values.append(first);
    if (nextFirst > 0) {
        s.sql += QStringLiteral(" AND glog.glog_id > ?");
        s.values.append(nextFirst);
    }
    s.sql += QStringLiteral(" order by glog.glog_id desc  limit %1").arg(qMax<qint64>(0, count));
    return s;
}

Statement listedTransactionIds(const TransactionView& view)
{
    Statement s;
    // The statement has no ORDER or LIMIT because it is only used as a subquery for counting and
    // deleting.
    s.sql = QStringLiteral(" select  glog.glog_id as LID ") + QLatin1String(kFrom) + conditions(view, s.values);
    return s;
}

} // namespace tavo::admin

#include "RecentTransactions.h"

#include <QSqlQuery>

#include "FailureText.h"
#include "Storage.h"
#include "SysLog.h"

namespace tavo {
namespace {

// The transaction table is joined with CROSS JOIN where a comma once stood: a comma binds looser than
// the LEFT JOINs after it, so their ON clauses could not name glog (MySQL 5 and later refuse it).
// The rows are the same, the WHERE clause pairs each transaction with its user.
// The grid runs after every transaction, so it must not cost more as the day fills: STRAIGHT_JOIN
// keeps general_log first, read backwards along its day index (LOG_DATE, GLOG_ID), and without join
// buffers (join_cache_level=0, for this statement only) every other table is looked up row by row, so
// nothing breaks that order: the read stops at the 30th row of the zone instead of sorting all of
// today's transactions. (A small table, a few servers or users, would otherwise get a join buffer.)
constexpr char kRecentTransactions[] =
    "SET STATEMENT join_cache_level=0 FOR select STRAIGHT_JOIN glog.glog_id, date_format(glog.log_date,'%Y-%m-%d') as date, time_format(glog.log_time,'%h:%i:%s %p') as time,  "
    "user.user_id, user.user_name, dev.dev_ip, dev.dev_id, dep.dep_name, sect.sec_name ,svr.svr_name,  "
    "case when user.dep_id ='0' then zone2.zn_name else zn.zn_name end as zone_name   "
    "from general_log glog CROSS JOIN user left join department dep on user.dep_id = dep.dep_id  "
    "left join device dev on glog.dev_id = dev.dev_id left join section sect on user.sec_id = sect.sec_id  "
    "left join server svr on  glog.svr_id = svr.svr_id left join zone zn on svr.zn_id = zn.zn_id  "
    "LEFT JOIN (SELECT ZN_ID, ZN_NAME FROM ZONE) ZONE2 ON USER.ZN_ID = ZONE2.ZN_ID "
    "where glog.user_id = user.user_id and glog.log_date = date(?)  and zn.zn_id=? "
    "order by glog.glog_id desc limit 30 ";

QString text(const QSqlQuery& query, const char* column)
{
    return query.value(QString::fromLatin1(column)).toString();
}

} // namespace

fp::Result<QList<TransactionRow>> recentTransactions(Storage& storage, const QString& zoneId, const QDate& today)
{
    auto query = storage.query(
        {QString::fromLatin1(kRecentTransactions), {today.toString(QStringLiteral("yyyy-MM-dd")), zoneId}});
    if (!query)
        return query.error();
    QList<TransactionRow> rows;
    while (query->next()) {
        TransactionRow row;
        row.glogId = query->value(QStringLiteral("glog_id")).toLongLong();
        row.date = text(*query, "date");
        row.time = text(*query, "time");
        row.userId = text(*query, "user_id");
        row.userName = text(*query, "user_name");
        row.devIp = text(*query, "dev_ip");
        row.devId = text(*query, "dev_id");
        row.depName = text(*query, "dep_name");
        row.secName = text(*query, "sec_name");
        row.svrName = text(*query, "svr_name");
        row.zoneName = text(*query, "zone_name");
        rows.append(row);
    }
    return rows;
}

bool ShowRecentTransactions(Storage& storage, ServerObserver& observer, const QString& zoneId, const QDate& today)
{
    auto rows = recentTransactions(storage, zoneId, today);
    if (!rows) {
        WriteSysLog(storage, QStringLiteral("ActMainDispLog Failed.Error:") + failureText(rows.error()));
        return false;
    }
    observer.recentTransactions(*rows);
    return true;
}

} // namespace tavo

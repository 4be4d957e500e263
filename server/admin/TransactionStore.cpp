/*
 * Runs the TransactionSearch statements through Storage, maps their rows to TransactionEntry, and
 * writes GENERAL_LOG directly for inserts, updates and deletes. It offers two paging paths. page()
 * reads by offset and can fetch a FOUND_ROWS total. Alternatively, pageIndex() is run once and
 * pageAt() then reads each page by its id range. exportCsv combines pageIndex and pageAt in chunks
 * and writes through QSaveFile, so the target file only changes on a successful commit. A failed
 * query's error is returned as is, and the call stops there.
 */
#include "TransactionStore.h"

#include <QSaveFile>
#include <QSqlQuery>
#include <QVariant>

#include "Helpers.h"
#include "Storage.h"

namespace tavo::admin {
namespace {

// Columns are read by name, using the aliases from the shared column list. The user id goes
// through PadUserId, and a column not in the result reads as an empty string.
TransactionEntry readEntry(const QSqlQuery& q)
{
    auto text = [&](const char* name) { return q.value(QLatin1String(name)).toString(); };
    TransactionEntry e;
    e.glogId = q.value(QStringLiteral("glog_id")).toLongLong();
    e.date = text("date");
    e.time = text("time");
    e.logDate = q.value(QStringLiteral("log_date")).toDate();
    e.logTime = q.value(QStringLiteral("log_time")).toTime();
    e.userId = PadUserId(text("user_id"));
    e.userName = text("user_name");
    e.userPhoto = text("user_photo");
    e.department = text("dep_name");
    e.section = text("sec_name");
    e.deviceIp = text("dev_ip");
    e.deviceId = text("dev_id");
    e.serverId = text("svr_id");
    e.serverName = text("svr_name");
    e.zoneName = text("zone_name");
    e.zoneId = text("zone_id");
    return e;
}

// Only fields containing a comma, quote, CR or LF are quoted, with inner quotes doubled: a"b,c
// becomes "a""b,c".
QString csvField(const QString& value)
{
    if (!value.contains(QLatin1Char(',')) && !value.contains(QLatin1Char('"')) && !value.contains(QLatin1Char('\n')) &&
        !value.contains(QLatin1Char('\r')))
        return value;
    QString quoted = value;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// The order and count (11 fields) must match transactionColumns(), or the values land under the
// wrong headers.
QStringList csvRow(const TransactionEntry& e)
{
    return {QString::number(e.glogId), e.date, e.time, e.userId, e.userName, e.department, e.section,
            e.deviceIp, e.deviceId, e.serverName, e.zoneName};
}

} // namespace

QStringList transactionColumns()
{
    return {QStringLiteral("Log ID"),     QStringLiteral("Date"),      QStringLiteral("Time"),
            QStringLiteral("User ID"),    QStringLiteral("User Name"), QStringLiteral("Department"),
            QStringLiteral("Section"),    QStringLiteral("Device IP"), QStringLiteral("Device ID"),
            QStringLiteral("Server"),     QStringLiteral("Zone")};
}

fp::Result<TransactionPage> TransactionStore::page(const TransactionView& view, qint64 offset, bool withTotal,
                                                   qint64 count)
{
    // FOUND_ROWS() must reach the connection that ran the search: both run on this thread's connection.
    auto q = m_storage.query(transactionPage(view, offset, count, withTotal));
    if (!q)
        return q.error();
    TransactionPage result;
    while (q->next())
        result.rows.append(readEntry(*q));
    // -1 marks that no total was asked for.
    result.total = -1;
    if (withTotal) {
        auto total = m_storage.query({QStringLiteral("SELECT FOUND_ROWS() "), {}});
        if (!total)
            return total.error();
        // If FOUND_ROWS() returns no row, the total is taken as 0.
        result.total = total->next() ? total->value(0).toLongLong() : 0;
    }
    return result;
}

fp::Result<TransactionPageIndex> TransactionStore::pageIndex(const TransactionView& view, qint64 pageSize)
{
    auto q = m_storage.query(transactionPageStarts(view, pageSize));
    if (!q)
        return q.error();
    TransactionPageIndex index;
    // The size is kept so pageAt limits each read to the same page length the starts were cut
    // with.
    index.pageSize = pageSize;
    while (q->next()) {
        index.starts.append(q->value(0).toLongLong());
        // Every row carries the same TOTAL, so the last assignment suffices; an empty view leaves
        // total at 0 and starts empty.
        index.total = q->value(1).toLongLong();
    }
    return index;
}

fp::Result<TransactionPage> TransactionStore::pageAt(const TransactionView& view, const TransactionPageIndex& index,
                                                     qint64 pageNo)
{
    TransactionPage result;
    result.total = -1;
    // An out-of-range page number, including any page of an index with no starts, returns an empty
    // page with total -1 rather than an error.
    if (pageNo < 0 || pageNo >= index.pages())
        return result;
    // The next page's start bounds this read; the last page passes 0 for no lower bound.
    const qint64 nextFirst = pageNo + 1 < index.pages() ? index.starts[pageNo + 1] : 0;
    auto q = m_storage.query(transactionPageAt(view, index.starts[pageNo], nextFirst, index.pageSize));
    if (!q)
        return q.error();
    while (q->next())
        result.rows.append(readEntry(*q));
    return result;
}

fp::Result<qint64> TransactionStore::countListed(const TransactionView& view)
{
    const Statement ids = listedTransactionIds(view);
    // The id list is wrapped in a COUNT subquery and reuses its bound values, since the
    // placeholders are unchanged.
    auto q = m_storage.query({QStringLiteral("SELECT COUNT(*) FROM (") + ids.sql + QStringLiteral(" )LOGID"), ids.values});
    if (!q)
        return q.error();
    return q->next() ? q->value(0).toLongLong() : qint64{0};
}

fp::Result<qint64> TransactionStore::countAll()
{
    // Counts the whole table regardless of any view.
    auto q = m_storage.query({QStringLiteral("SELECT COUNT(*) FROM GENERAL_LOG"), {}});
    if (!q)
        return q.error();
    return q->next() ? q->value(0).toLongLong() : qint64{0};
}

bool TransactionStore::deleteCurrent(qint64 glogId)
{
    return m_storage.DeleteWhere(QStringLiteral("GENERAL_LOG"), QStringLiteral("GLOG_ID"), glogId);
}

bool TransactionStore::deleteListed(const TransactionView& view)
{
    // A search view with every box empty deletes the whole table directly; a day view always goes
    // through the id join.
    if (!view.dayView && view.criteria.empty())
        return deleteAll();
    const Statement ids = listedTransactionIds(view);
    // A multi-table DELETE with USING joins general_log to the id subquery, removing exactly the
    // ids the view lists.
    return m_storage.ExecDB({QStringLiteral(" Delete from general_log using general_log,( ") + ids.sql +
                                 QStringLiteral(" )LOGID where glog_id = LOGID.LID"),
                             ids.values});
}

bool TransactionStore::deleteAll()
{
    return m_storage.ExecDB({QStringLiteral(" Delete From general_log "), {}});
}

bool TransactionStore::insert(const TransactionWrite& r)
{
    // The date and time are bound as yyyy-MM-dd and 24-hour hh:mm:ss strings.
    return m_storage.ExecDB({QStringLiteral("INSERT INTO GENERAL_LOG(USER_ID,DEV_ID,SVR_ID,LOG_DATE, LOG_TIME )VALUES "
                                            "(?, ?, ?, ?, ?)"),
                             {r.userId, r.deviceId, r.serverId, r.date.toString(QStringLiteral("yyyy-MM-dd")),
                              r.time.toString(QStringLiteral("hh:mm:ss"))}});
}

bool TransactionStore::update(qint64 glogId, const TransactionWrite& r)
{
    return m_storage.ExecDB({QStringLiteral("UPDATE GENERAL_LOG SET USER_ID=?,DEV_ID=?, SVR_ID=?, LOG_DATE=?, "
                                            "LOG_TIME=? WHERE GLOG_ID=?"),
                             {r.userId, r.deviceId, r.serverId, r.date.toString(QStringLiteral("yyyy-MM-dd")),
                              r.time.toString(QStringLiteral("hh:mm:ss")), glogId}});
}

fp::Result<QList<TransactionUser>> TransactionStore::users()
{
    auto q = m_storage.query({QStringLiteral("SELECT USER_ID, USER_NAME, DEP_ID, SEC_ID FROM USER ORDER BY USER_ID"), {}});
    if (!q)
        return q.error();
    QList<TransactionUser> rows;
    while (q->next()) {
        TransactionUser u;
        u.userId = PadUserId(q->value(0).toString());
        u.userName = q->value(1).toString();
        rows.append(u);
    }
    return rows;
}

fp::Result<TransactionUser> TransactionStore::userInfo(const QString& userId)
{
    // A user whose dep_id is '0' takes their own zone; otherwise the department's zone is used.
    // The id is padded before binding, so padded and unpadded input find the same row.
    auto q = m_storage.query(
        {QStringLiteral(" SELECT USER.*,SEC.SEC_NAME,DEP.DEP_NAME, "
                        " case when user.dep_id ='0' then zone2.zn_name else zn.zn_name end as zone_name, "
                        " case when user.dep_id ='0' then zone2.zn_id else zn.zn_id end as zone_id "
                        " FROM USER LEFT JOIN DEPARTMENT DEP ON USER.DEP_ID = DEP.DEP_ID "
                        " LEFT JOIN SECTION SEC ON USER.SEC_ID = SEC.SEC_ID "
                        "  LEFT JOIN (SELECT ZN_ID, ZN_NAME FROM ZONE) ZONE2 ON USER.ZN_ID = ZONE2.ZN_ID\t"
                        " LEFT JOIN ZONE ZN ON DEP.ZN_ID = ZN.ZN_ID WHERE USER.USER_ID=? ORDER BY USER.USER_ID "),
         {PadUserId(userId)}});
    if (!q)
        return q.error();
    // An unknown id is a NotFound error, not an empty user.
    if (!q->next())
        return fp::makeError(fp::ErrorCode::NotFound, "no such user");
    TransactionUser u;
    u.userId = PadUserId(q->value(QStringLiteral("USER_ID")).toString());
    u.userName = q->value(QStringLiteral("USER_NAME")).toString();
    u.department = q->value(QStringLiteral("DEP_NAME")).toString();
    u.section = q->value(QStringLiteral("SEC_NAME")).toString();
    u.zoneName = q->value(QStringLiteral("zone_name")).toString();
    u.zoneId = q->value(QStringLiteral("zone_id")).toString();
    // An empty zone id, when neither join found a zone, becomes "0".
    if (u.zoneId.isEmpty())
        u.zoneId = QStringLiteral("0");
    u.photo = q->value(QStringLiteral("USER_PHOTO")).toString();
    return u;
}

fp::Result<QList<DeviceChoice>> TransactionStore::devicesOfZone(const QString& zoneId)
{
    // Lists only the devices whose server lies in the zone, ordered by IP.
    auto q = m_storage.query({QStringLiteral(" SELECT DEV_ID, DEV_IP, SVR_NAME FROM DEVICE, SERVER WHERE "
                                             " DEVICE.SVR_ID = SERVER.SVR_ID AND SERVER.ZN_ID =? ORDER BY DEV_IP"),
                              {zoneId}});
    if (!q)
        return q.error();
    QList<DeviceChoice> rows;
    while (q->next())
        rows.append({q->value(0).toString(), q->value(1).toString(), q->value(2).toString()});
    return rows;
}

fp::Result<QList<QPair<QString, QString>>> TransactionStore::pairs(const QString& sql, const QVariantList& values)
{
    auto q = m_storage.query({sql, values});
    if (!q)
        return q.error();
    QList<QPair<QString, QString>> rows;
    while (q->next())
        rows.append({q->value(0).toString(), q->value(1).toString()});
    return rows;
}

fp::Result<QList<QPair<QString, QString>>> TransactionStore::serversOfZone(const QString& zoneId)
{
    return pairs(QStringLiteral(" SELECT SVR_ID, SVR_NAME FROM SERVER WHERE  ZN_ID = ? ORDER BY SVR_NAME"), {zoneId});
}

fp::Result<TransactionLookups> TransactionStore::lookups()
{
    TransactionLookups l;
    // The five lists are read in this order; the first failed read returns its error and leaves
    // the rest unread.
    const std::pair<QList<QPair<QString, QString>>*, const char*> reads[] = {
        {&l.departments, "SELECT DEP_ID, DEP_NAME FROM DEPARTMENT ORDER BY DEP_NAME"},
        {&l.sections, "SELECT SEC_ID, SEC_NAME FROM SECTION ORDER BY SEC_NAME"},
        {&l.servers, "SELECT SVR_ID, SVR_NAME FROM SERVER ORDER BY SVR_NAME"},
        {&l.zones, "SELECT ZN_ID, ZN_NAME FROM ZONE ORDER BY ZN_NAME"},
        {&l.devices, "SELECT DEV_ID, DEV_IP FROM DEVICE ORDER BY DEV_IP"},
    };
    for (const auto& [list, sql] : reads) {
        auto rows = pairs(QString::fromLatin1(sql));
        if (!rows)
            return rows.error();
        *list = *rows;
    }
    return l;
}

fp::Result<qint64> TransactionStore::exportCsv(const TransactionView& view, const QString& path)
{
    // QSaveFile writes to a temporary file; returning before commit() discards it and leaves any
    // file at `path` untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fp::makeError(fp::ErrorCode::IoError, file.errorString().toStdString());
    // The byte-order mark lets spreadsheets take the file as UTF-8.
    QByteArray out = QByteArrayLiteral("\xEF\xBB\xBF") + transactionColumns().join(QLatin1Char(',')).toUtf8() + "\r\n";
    // Chunks by their id ranges: no chunk walks past the rows before it.
    constexpr qint64 kChunk = 10000;
    // The index is taken once, so rows added later with higher ids fall outside the chunk ranges
    // and are not exported.
    auto index = pageIndex(view, kChunk);
    if (!index)
        return index.error();
    qint64 rows = 0;
    // Each chunk is flushed to the file after its rows, so at most one chunk of text is held in
    // memory.
    for (qint64 chunkNo = 0; chunkNo < index->pages(); ++chunkNo) {
        auto chunk = pageAt(view, *index, chunkNo);
        if (!chunk)
            return chunk.error();
        for (const TransactionEntry& e : chunk->rows) {
            QStringList fields = csvRow(e);
            for (QString& f : fields)
                f = csvField(f);
            out += fields.join(QLatin1Char(',')).toUtf8() + "\r\n";
        }
        rows += chunk->rows.size();
        file.write(out);
        out.clear();
    }
    // With no chunks (an empty view) this writes the byte-order mark and header alone; otherwise
    // `out` is already empty.
    file.write(out);
    if (!file.commit())
        return fp::makeError(fp::ErrorCode::IoError, file.errorString().toStdString());
    // The count excludes the header line.
    return rows;
}

} // namespace tavo::admin

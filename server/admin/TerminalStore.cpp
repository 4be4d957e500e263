/*
 * Maps DEVICE rows to terminal records through the shared Storage, binding values in every
 * statement. Reads go through query() and return Results carrying the query's error. Writes go
 * through PostDB or DeleteWhere and report only success. save chooses between update and insert by
 * the record's id, and after an insert it looks up the new id.
 */
#include "TerminalStore.h"

#include <QSqlQuery>
#include <QVariant>

#include "Storage.h"
#include "TextValue.h"

namespace tavo::admin {
namespace {

constexpr char kList[] =
    "select dev.*, svr.* from device dev left join "
    "(select svr_name, svr_id, zn_name from server left join "
    " zone on server.zn_id = zone.zn_id) svr"
    " on dev.svr_id = svr.svr_id ORDER BY DEV.DEV_ID";

// Columns are read by name, so the same reader serves SELECT * on DEVICE and the list's join; a
// NULL column reads as empty text or 0.
TerminalRecord readRecord(const QSqlQuery& q)
{
    TerminalRecord r;
    r.id = q.value(QStringLiteral("ID")).toLongLong();
    r.devId = q.value(QStringLiteral("DEV_ID")).toString();
    r.ip = q.value(QStringLiteral("DEV_IP")).toString();
    r.serialNumber = q.value(QStringLiteral("DEV_SN")).toString();
    r.firmware = q.value(QStringLiteral("DEV_FW")).toString();
    r.model = q.value(QStringLiteral("DEV_MODEL")).toString();
    r.valid = q.value(QStringLiteral("DEV_VALID")).toString();
    r.serverId = q.value(QStringLiteral("SVR_ID")).toString();
    return r;
}

} // namespace

fp::Result<QList<TerminalRow>> TerminalStore::list()
{
    auto q = m_storage.query({QString::fromLatin1(kList), {}});
    if (!q)
        return q.error();
    QList<TerminalRow> rows;
    while (q->next()) {
        TerminalRow row;
        row.record = readRecord(*q);
        // Both halves of the join carry SVR_ID: the device's own value is column 7 (DEV_ID..SVR_ID).
        row.record.serverId = q->value(7).toString();
        row.serverName = q->value(QStringLiteral("svr_name")).toString();
        row.zoneName = q->value(QStringLiteral("zn_name")).toString();
        rows.append(row);
    }
    return rows;
}

fp::Result<TerminalRecord> TerminalStore::record(qint64 id)
{
    auto q = m_storage.query({QStringLiteral("SELECT * FROM DEVICE WHERE ID =?"), {id}});
    if (!q)
        return q.error();
    // A missing row is its own NotFound error, distinct from a failing query.
    if (!q->next())
        return fp::makeError(fp::ErrorCode::NotFound, "No Record Found! ");
    return readRecord(*q);
}

fp::Result<QList<ServerChoice>> TerminalStore::servers()
{
    auto q = m_storage.query({QStringLiteral("SELECT SVR_ID, SVR_NAME, ZN_ID FROM SERVER ORDER BY SVR_NAME"), {}});
    if (!q)
        return q.error();
    QList<ServerChoice> rows;
    while (q->next())
        rows.append({q->value(0).toString(), q->value(1).toString(), q->value(2).toString()});
    return rows;
}

fp::Result<QString> TerminalStore::zoneName(const QString& zoneId)
{
    auto q = m_storage.query({QStringLiteral("SELECT ZN_NAME FROM ZONE WHERE ZN_ID=?"), {zoneId}});
    if (!q)
        return q.error();
    // No zone row gives an empty name rather than an error.
    return q->next() ? q->value(0).toString() : QString();
}

fp::Result<bool> TerminalStore::serialNumberTaken(const QString& serialNumber, qint64 rowId)
{
    // The row itself is excluded. For a new record rowId is 0, so any other row with that serial
    // number counts.
    auto q = m_storage.query({QStringLiteral("SELECT ID FROM DEVICE WHERE DEV_SN=? AND ID <> ?"), {serialNumber, rowId}});
    if (!q)
        return q.error();
    return q->next();
}

bool TerminalStore::save(TerminalRecord& r)
{
    // Values are trimmed or turned from null to empty text, and an empty server id is stored as
    // "0". The order matches both statements' placeholders, with the id appended last for the
    // update's WHERE.
    const QVariantList values{r.devId.trimmed(), r.ip.trimmed(), notNull(r.serialNumber), notNull(r.firmware),
                              notNull(r.model), notNull(r.valid), r.serverId.isEmpty() ? QStringLiteral("0") : r.serverId};
    if (r.id != 0) {
        QVariantList withId = values;
        withId.append(r.id);
        return m_storage.PostDB({QStringLiteral("UPDATE DEVICE SET DEV_ID=?, DEV_IP=?, DEV_SN=?, DEV_FW=?, "
                                                "DEV_MODEL=?, DEV_VALID=?, SVR_ID=? WHERE ID=?"),
                                 withId});
    }
    if (!m_storage.PostDB({QStringLiteral("INSERT INTO DEVICE(DEV_ID, DEV_IP, DEV_SN, DEV_FW, DEV_MODEL, DEV_VALID, "
                                          "SVR_ID) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                           values}))
        return false;
    // The new row is the newest with that address and number.
    auto q = m_storage.query({QStringLiteral("SELECT MAX(ID) FROM DEVICE WHERE DEV_IP=? AND DEV_ID=?"),
                              {values[1], values[0]}});
    // The lookup binds the trimmed address and number just inserted. If it fails, r.id stays 0
    // while the insert is still reported as saved.
    if (q && q->next())
        r.id = q->value(0).toLongLong();
    return true;
}

bool TerminalStore::remove(qint64 id)
{
    return m_storage.DeleteWhere(QStringLiteral("DEVICE"), QStringLiteral("ID"), id);
}

fp::Result<qint64> TerminalStore::idByIp(const QString& ip)
{
    auto q = m_storage.query({QStringLiteral("SELECT ID FROM DEVICE WHERE DEV_IP=? ORDER BY DEV_ID"), {ip}});
    if (!q)
        return q.error();
    // When several rows share one address, the first in DEV_ID order is returned.
    return q->next() ? q->value(0).toLongLong() : qint64{0};
}

} // namespace tavo::admin

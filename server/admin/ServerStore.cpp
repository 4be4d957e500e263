/*
 * Reads and writes the SERVER table for the server window. recordOf maps one row to a ServerRecord
 * and is shared by the plain list, the single-record read and the joined list, so column handling
 * lives in one place. The joined list adds the zone's name and a terminal count. save and remove
 * go through saveRecord and writeOnly.
 */
#include "ServerStore.h"

namespace tavo {
namespace {

// Columns are read by name, so both "SELECT *" and "SVR.*" rows work. A NULL ZN_ID becomes 0
// through toInt.
ServerRecord recordOf(const QSqlQuery& row)
{
    return ServerRecord{row.value(QStringLiteral("SVR_ID")).toInt(), row.value(QStringLiteral("SVR_IP")).toString(),
                        row.value(QStringLiteral("SVR_NAME")).toString(), row.value(QStringLiteral("ZN_ID")).toInt(),
                        row.value(QStringLiteral("SVR_REMARK")).toString(), dateValue(row, "DATE")};
}

} // namespace

fp::Result<std::vector<ServerRecord>> ServerStore::shared()
{
    return readRows<ServerRecord>(m_storage, {QStringLiteral("SELECT * FROM SERVER ORDER BY SVR_IP"), {}}, recordOf);
}

fp::Result<std::vector<ServerListRow>> ServerStore::list()
{
    // The LEFT JOINs keep servers without a zone (ZN_NAME NULL, read as empty) and servers without
    // devices. COUNT(DEV_ID) skips the NULL a device-less server joins to, so such a server gets 0
    // rather than 1.
    const QString sql = QStringLiteral(" SELECT SVR.*, ZN.ZN_NAME, COUNT(DEV_ID) AS TOTAL  FROM  "
                                       " SERVER SVR  LEFT JOIN ZONE ZN ON SVR.ZN_ID = ZN.ZN_ID "
                                       " LEFT JOIN device on SVR.svr_id = device.svr_id"
                                       " group by SVR.svr_id ORDER BY SVR_NAME");
    return readRows<ServerListRow>(m_storage, {sql, {}}, [](const QSqlQuery& row) {
        const ServerRecord record = recordOf(row);
        // ServerListRow puts name before ip while ServerRecord puts ip first. Each brace list
        // follows its own struct's field order.
        return ServerListRow{record.id, record.name, record.ip, record.zoneId,
                             row.value(QStringLiteral("ZN_NAME")).toString(), record.remark, record.date,
                             row.value(QStringLiteral("TOTAL")).toInt()};
    });
}

fp::Result<std::optional<ServerRecord>> ServerStore::record(int id)
{
    // A key with no row gives an empty optional, not an error.
    return readFirst<ServerRecord>(m_storage, {QStringLiteral("SELECT * FROM SERVER WHERE SVR_ID=?"), {id}}, recordOf);
}

fp::Result<int> ServerStore::save(const ServerRecord& record, const QDateTime& now)
{
    // The value lists follow the placeholder order, with SVR_ID last for the UPDATE's WHERE.
    return saveRecord(m_storage, record.id,
                      {QStringLiteral("INSERT INTO SERVER(SVR_IP, SVR_NAME, ZN_ID, SVR_REMARK, DATE) VALUES (?, ?, ?, ?, ?)"),
                       {record.ip, record.name, record.zoneId, record.remark, dateStamp(now)}},
                      {QStringLiteral("UPDATE SERVER SET SVR_IP=?, SVR_NAME=?, ZN_ID=?, SVR_REMARK=?, DATE=? WHERE SVR_ID=?"),
                       {record.ip, record.name, record.zoneId, record.remark, dateStamp(now), record.id}});
}

fp::Status ServerStore::remove(int id)
{
    return writeOnly(m_storage, {QStringLiteral("DELETE FROM SERVER WHERE SVR_ID=?"), {id}});
}

} // namespace tavo

/*
 * Reads and writes the zone assignment of servers and departments. For a chosen zone, each store
 * lists the rows inside it (selected) and the rows elsewhere (available, with their current zone's
 * name), and it moves rows only by rewriting their ZN_ID. Reads go through readRows with a lambda
 * that maps each result row; writes go through ExecDB and return only its success.
 */
#include "ZoneAssignmentStore.h"

#include "Storage.h"

namespace tavo {

fp::Result<std::vector<LookupEntry>> zoneChoices(Storage& storage)
{
    // The zone box's entries: ZN_ID and ZN_NAME pairs in name order.
    return readLookup(storage, {QStringLiteral("SELECT ZN_ID, ZN_NAME FROM ZONE\nORDER BY ZN_NAME"), {}}, "ZN_ID", "ZN_NAME");
}

fp::Result<std::vector<ZoneServerRow>> ZoneServerStore::available(int zone)
{
    // The left join keeps servers whose ZN_ID matches no zone row; their zone name comes back
    // empty and sorts with the blank names.
    const QString sql = QStringLiteral(" SELECT SERVER.*, ZONE.ZN_NAME FROM SERVER LEFT JOIN ZONE ON SERVER.ZN_ID = ZONE.ZN_ID "
                                       " WHERE SERVER.ZN_ID <> ? ORDER BY ZN_NAME, SVR_IP ");
    return readRows<ZoneServerRow>(m_storage, {sql, {zone}}, [](const QSqlQuery& row) {
        return ZoneServerRow{row.value(QStringLiteral("SVR_ID")).toInt(), row.value(QStringLiteral("ZN_NAME")).toString(),
                             row.value(QStringLiteral("SVR_NAME")).toString(), row.value(QStringLiteral("SVR_IP")).toString()};
    });
}

fp::Result<std::vector<ZoneServerRow>> ZoneServerStore::selected(int zone)
{
    return readRows<ZoneServerRow>(m_storage, {QStringLiteral("SELECT * FROM SERVER WHERE ZN_ID = ? ORDER BY SVR_IP"), {zone}},
                                   [](const QSqlQuery& row) {
                                       // The zone name is left empty because every row here
                                       // belongs to the chosen zone.
                                       return ZoneServerRow{row.value(QStringLiteral("SVR_ID")).toInt(), QString(),
                                                            row.value(QStringLiteral("SVR_NAME")).toString(),
                                                            row.value(QStringLiteral("SVR_IP")).toString()};
                                   });
}

bool ZoneServerStore::assign(int zone, int server)
{
    return m_storage.ExecDB({QStringLiteral("UPDATE SERVER SET ZN_ID=? WHERE SVR_ID=?"), {zone, server}});
}

bool ZoneServerStore::release(int server)
{
    // Releasing a single server stores -1.
    return m_storage.ExecDB({QStringLiteral("UPDATE SERVER SET ZN_ID=? WHERE SVR_ID=?"), {-1, server}});
}

bool ZoneServerStore::assignAll(int zone)
{
    // Every server not already in the zone moves in, including those with -1 or 0.
    return m_storage.ExecDB({QStringLiteral("UPDATE SERVER SET ZN_ID=? WHERE ZN_ID <> ?"), {zone, zone}});
}

bool ZoneServerStore::releaseAll(int zone)
{
    // Releasing all stores '0', unlike the -1 of a single release.
    return m_storage.ExecDB({QStringLiteral("UPDATE SERVER SET ZN_ID='0' WHERE ZN_ID = ?"), {zone}});
}

fp::Result<std::vector<ZoneDepartmentRow>> ZoneDepartmentStore::available(int zone)
{
    // COUNT over the left-joined USER ids gives 0 for a department without users. Grouping by
    // DEP_ID keeps one row per department.
    const QString sql = QStringLiteral(
        " SELECT DEP.*, ZONE.ZN_NAME, COUNT(US.USER_ID) AS NO FROM DEPARTMENT DEP   "
        " LEFT JOIN ZONE ON DEP.ZN_ID = ZONE.ZN_ID LEFT JOIN USER US ON US.DEP_ID = DEP.DEP_ID  "
        " WHERE DEP.ZN_ID <> ? GROUP BY DEP.DEP_ID ORDER BY ZN_NAME,DEP_NAME");
    return readRows<ZoneDepartmentRow>(m_storage, {sql, {zone}}, [](const QSqlQuery& row) {
        return ZoneDepartmentRow{row.value(QStringLiteral("DEP_ID")).toInt(), row.value(QStringLiteral("ZN_NAME")).toString(),
                                 row.value(QStringLiteral("DEP_NAME")).toString(), row.value(QStringLiteral("NO")).toLongLong()};
    });
}

fp::Result<std::vector<ZoneDepartmentRow>> ZoneDepartmentStore::selected(int zone)
{
    // Same count as the available list, restricted to the chosen zone; no zone name is needed.
    const QString sql = QStringLiteral(
        " SELECT DEP.*, COUNT(US.USER_ID) AS NO FROM DEPARTMENT DEP LEFT JOIN USER US ON US.DEP_ID = DEP.DEP_ID "
        " WHERE DEP.ZN_ID = ? GROUP BY DEP.DEP_ID ORDER BY DEP_NAME");
    return readRows<ZoneDepartmentRow>(m_storage, {sql, {zone}}, [](const QSqlQuery& row) {
        return ZoneDepartmentRow{row.value(QStringLiteral("DEP_ID")).toInt(), QString(),
                                 row.value(QStringLiteral("DEP_NAME")).toString(), row.value(QStringLiteral("NO")).toLongLong()};
    });
}

bool ZoneDepartmentStore::assign(int zone, int department)
{
    return m_storage.ExecDB({QStringLiteral("UPDATE DEPARTMENT SET ZN_ID=? WHERE DEP_ID=?"), {zone, department}});
}

bool ZoneDepartmentStore::release(int department)
{
    // A single released department stores 0, the same value releaseAll stores.
    return m_storage.ExecDB({QStringLiteral("UPDATE DEPARTMENT SET ZN_ID=? WHERE DEP_ID=?"), {0, department}});
}

bool ZoneDepartmentStore::assignAll(int zone)
{
    // Every department not already in the zone moves in, including those with ZN_ID 0.
    return m_storage.ExecDB({QStringLiteral("UPDATE DEPARTMENT SET ZN_ID=? WHERE ZN_ID <> ?"), {zone, zone}});
}

bool ZoneDepartmentStore::releaseAll(int zone)
{
    return m_storage.ExecDB({QStringLiteral("UPDATE DEPARTMENT SET ZN_ID='0' WHERE ZN_ID = ?"), {zone}});
}

} // namespace tavo

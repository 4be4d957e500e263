/*
 * Holds four grid models for the zone window. One totals read fills `m_totals`, which is then
 * copied into `m_zoneRows` for the zone list and `m_infoRows` for the information grid, and each
 * is indexed on its own. A zone list row loads that zone's servers and departments, while an
 * information row loads the zone record for editing. Both set `m_currentZone`, so it always holds
 * the zone chosen last in either grid. Each multi-step operation stops at the first failing step,
 * reports it through `failed`, and still emits `listsChanged` and `recordChanged`.
 */
#include "ZoneModel.h"

#include "MasterDataSupport.h"
#include "SysLog.h"

namespace tavo::console {

ZoneModel::ZoneModel(Storage& storage, QObject* parent)
    : QObject(parent), m_storage(storage), m_store(storage),
      m_zoneList({QStringLiteral("Zone"), QStringLiteral("Total Users")}),
      m_information({QStringLiteral("Zone"), QStringLiteral("Remark"), QStringLiteral("Mod. Date"), QStringLiteral("Total Users")}),
      m_servers({QStringLiteral("Server"), QStringLiteral("IP")}),
      m_departments({QStringLiteral("Department"), QStringLiteral("Total Users")})
{
}

QString ZoneModel::recordKey() const
{
    return m_record ? QString::number(m_record->id) : QString();
}

void ZoneModel::report(const fp::Status& status)
{
    // A successful status reports nothing.
    if (!status)
        emit failed(readFailed(status.error()));
}

void ZoneModel::reload()
{
    // Information comes before the zone list, whose first row is clicked last. `m_currentZone`
    // therefore ends as the zone list's first entry, not the record's zone.
    fp::Status done = readTotals();
    if (done)
        done = reloadInformation();
    if (done)
        done = reloadZoneList(0);
    report(done);
    // Emitted even after a failure, so the views show whatever was loaded before it.
    emit listsChanged();
    emit recordChanged();
}

// One read of the totals feeds both the zone list and the information grid (in the zone list's order):
// the statement counts every user twice over, once is enough.
fp::Status ZoneModel::readTotals()
{
    auto rows = m_store.totals();
    if (!rows)
        return rows.error();
    m_totals = std::move(*rows);
    return fp::Ok{};
}

fp::Status ZoneModel::reloadInformation()
{
    // A separate copy, so the by-position total updates in `afterDepartmentWindow` leave the
    // information rows untouched.
    m_infoRows = m_totals;
    QList<QVariantList> shown;
    for (const ZoneTotalRow& row : m_infoRows)
        shown.append({row.name, row.remark, gridDate(row.date), row.totalUsers});
    m_information.setRows(std::move(shown));
    // Reselects by the remembered id, so a just-saved zone stays selected wherever it now sorts.
    return readRecord(rowWithId(m_infoRows, m_keepKey));
}

void ZoneModel::showZoneList()
{
    QList<QVariantList> shown;
    for (const ZoneTotalRow& row : m_zoneRows)
        shown.append({row.name, row.totalUsers});
    m_zoneList.setRows(std::move(shown));
}

fp::Status ZoneModel::reloadZoneList(int clickRow)
{
    m_zoneRows = m_totals;
    showZoneList();
    // An empty list passes -1, which clears the server and department grids.
    return readZone(m_zoneRows.empty() ? -1 : clickRow);
}

void ZoneModel::clickZone(int row)
{
    report(readZone(row));
    emit listsChanged();
}

fp::Status ZoneModel::readZone(int row)
{
    // Any row outside the zone list becomes -1, meaning no zone is clicked.
    m_zoneListRow = row >= 0 && row < static_cast<int>(m_zoneRows.size()) ? row : -1;
    // Cleared before reading, so a failed read never leaves another zone's entries showing. If
    // only the department read fails, the servers are shown and the departments stay empty.
    m_servers.setRows({});
    m_departments.setRows({});
    if (m_zoneListRow < 0)
        return fp::Ok{};
    m_currentZone = m_zoneRows[static_cast<std::size_t>(m_zoneListRow)].id;
    auto servers = m_store.servers(m_currentZone);
    if (!servers)
        return servers.error();
    QList<QVariantList> serverRows;
    for (const ZoneServerEntry& server : *servers)
        serverRows.append({server.name, server.ip});
    m_servers.setRows(std::move(serverRows));
    auto departments = m_store.departments(m_currentZone);
    if (!departments)
        return departments.error();
    QList<QVariantList> departmentRows;
    for (const ZoneDepartmentEntry& department : *departments)
        departmentRows.append({department.name, department.users});
    m_departments.setRows(std::move(departmentRows));
    return fp::Ok{};
}

void ZoneModel::moveInformation(int row)
{
    // Moving to the row already shown does nothing. Reloads call `readRecord` directly and bypass
    // this check.
    if (row == m_informationRow)
        return;
    report(readRecord(row));
    emit recordChanged();
}

fp::Status ZoneModel::readRecord(int row)
{
    m_informationRow = row >= 0 && row < static_cast<int>(m_infoRows.size()) ? row : -1;
    m_record.reset();
    if (m_informationRow < 0)
        return fp::Ok{};
    // This zone becomes both the current zone and the id that later reloads reselect.
    m_currentZone = m_keepKey = m_infoRows[static_cast<std::size_t>(m_informationRow)].id;
    auto record = m_store.record(m_currentZone);
    if (!record)
        return record.error();
    m_record = *record;
    return fp::Ok{};
}

void ZoneModel::beginAdd()
{
    m_pending = ZoneRecord{};
    emit recordChanged();
}

void ZoneModel::beginEdit()
{
    m_pending = m_record.value_or(ZoneRecord{});
    emit recordChanged();
}

std::optional<FieldProblem> ZoneModel::validate()
{
    // Not trimmed, unlike the server IP, so a name made only of spaces passes.
    if (m_pending.name.isEmpty())
        return FieldProblem{QStringLiteral("Please fill in Zone Name!"), QStringLiteral("name")};
    return std::nullopt;
}

std::optional<RecordFailure> ZoneModel::save()
{
    auto key = m_store.save(m_pending);
    if (!key)
        return recordFailureOf(key.error());
    m_keepKey = *key;
    emit zonesChanged();
    return std::nullopt;
}

std::optional<RecordFailure> ZoneModel::remove()
{
    // Only a successful delete clears the keep key and announces the change; a failure leaves both
    // as they were.
    if (m_record && m_store.remove(m_record->id)) {
        m_keepKey = 0;
        emit zonesChanged();
    }
    return std::nullopt; // ExecDB has shown a failure itself
}

void ZoneModel::deleteCurrent()
{
    // Taken before `remove`, because the re-read below resets `m_record`, and the log line needs
    // the deleted zone's id.
    const QString key = recordKey();
    remove();
    fp::Status done = readTotals();
    // Here the zone list is reloaded before the information grid, the opposite of `reload`. So
    // `m_currentZone` ends as the information grid's zone when `readRecord` finds a row, and
    // otherwise stays the zone list's first entry.
    if (done)
        done = reloadZoneList(0);
    if (done)
        done = reloadInformation();
    emit listsChanged();
    emit recordChanged();
    // Only a failing re-read is logged and shown here.
    if (done)
        return;
    const DbFailure failure = failureOf(done.error());
    WriteSysLog(m_storage, failureLogLine(QStringLiteral("Zone Delete Failed. ID:"), key, failure));
    emit failed(QStringLiteral("Zone Data Failed\n\rError : ") + failure.message);
}

void ZoneModel::afterDepartmentWindow()
{
    // The zone list row to click again once the totals have been refreshed.
    const int remembered = m_zoneListRow;
    fp::Status done = readTotals();
    if (done) {
        // Copies totals by position only, up to the shorter list; names and ids in `m_zoneRows`
        // are kept. For example, with 3 entries and 2 new totals, the third entry keeps its old
        // total.
        for (std::size_t i = 0; i < m_zoneRows.size() && i < m_totals.size(); ++i)
            m_zoneRows[i].totalUsers = m_totals[i].totalUsers;
        showZoneList();
        // Reads the remembered zone's servers and departments again. An index that no longer fits
        // becomes -1 and clears both grids.
        done = readZone(remembered);
        if (done)
            done = reloadInformation();
    }
    report(done);
    emit listsChanged();
    emit recordChanged();
}

} // namespace tavo::console

/*
 * Reads the server list and the zone names from storage, puts the servers into the grid model, and
 * tracks the current row together with the full record read for it. `reload` rebuilds everything
 * and then selects the row whose id matches `m_keepKey`, so the selection follows a saved server
 * even if its position changed. Add and edit work on a separate pending copy rather than on the
 * shown record. `save` and `remove` only write and emit `serversChanged`; they never re-read the
 * list themselves.
 */
#include "ServerModel.h"

#include "MasterDataSupport.h"
#include "ZoneStore.h"

namespace tavo::console {

ServerModel::ServerModel(Storage& storage, QString proposedIp, QObject* parent)
    : QObject(parent), m_storage(storage), m_store(storage), m_proposedIp(std::move(proposedIp)),
      m_list({QStringLiteral("Server"), QStringLiteral("IP"), QStringLiteral("Zone"), QStringLiteral("Remark"),
              QStringLiteral("Mod. Date"), QStringLiteral("Total Terminals")})
{
}

QString ServerModel::zoneName(int zoneId) const
{
    return nameOf(m_zones, zoneId);
}

QString ServerModel::recordKey() const
{
    return m_record ? QString::number(m_record->id) : QString();
}

void ServerModel::reload()
{
    auto zones = ZoneStore(m_storage).names();
    auto rows = m_store.list();
    // Both reads happen before any cached state changes, so a failure leaves the old rows and
    // zones in place. When both fail, the zone read's error is the one reported.
    if (!zones || !rows) {
        emit failed(readFailed(!zones ? zones.error() : rows.error()));
        return;
    }
    m_zones = std::move(*zones);
    m_rows = std::move(*rows);
    QList<QVariantList> shown;
    for (const ServerListRow& row : m_rows)
        shown.append({row.name, row.ip, row.zoneName, row.remark, gridDate(row.date), row.terminals});
    m_list.setRows(std::move(shown));
    const int row = rowWithId(m_rows, m_keepKey);
    // Forces `select` past its same-row check, because after a reload the same index may now hold
    // a different server. Because of the clamp in `select`, `m_currentRow` can only ever hold -1
    // or a row index, so -2 never equals the incoming row.
    m_currentRow = -2;
    select(row);
    emit listChanged();
}

void ServerModel::select(int row)
{
    if (row == m_currentRow)
        return;
    // Any out-of-range row, including 0 on an empty list, becomes -1, meaning no current server,
    // and `m_record` stays empty.
    m_currentRow = row >= 0 && row < static_cast<int>(m_rows.size()) ? row : -1;
    m_record.reset();
    if (m_currentRow >= 0) {
        // Remembering the id, not the index, is what lets the next `reload` find this server
        // again.
        m_keepKey = m_rows[static_cast<std::size_t>(m_currentRow)].id;
        auto record = m_store.record(m_keepKey);
        // On a failed read, the row stays current but `m_record` is left empty.
        if (!record)
            emit failed(readFailed(record.error()));
        else
            m_record = *record;
    }
    emit recordChanged();
}

void ServerModel::beginAdd()
{
    m_pending = ServerRecord{};
    // A new server starts with the proposed address and default values for every other field.
    m_pending.ip = m_proposedIp;
    emit recordChanged();
}

void ServerModel::beginEdit()
{
    // Edit with nothing selected starts from an empty record.
    m_pending = m_record.value_or(ServerRecord{});
    emit recordChanged();
}

std::optional<FieldProblem> ServerModel::validate()
{
    // An IP made only of spaces counts as missing; the name and zone are not checked.
    if (m_pending.ip.trimmed().isEmpty())
        return FieldProblem{QStringLiteral("Please fill in IP!"), QStringLiteral("ip")};
    return std::nullopt;
}

std::optional<RecordFailure> ServerModel::save()
{
    auto key = m_store.save(m_pending);
    if (!key)
        return recordFailureOf(key.error());
    // The returned key becomes the one the next `reload` selects, so a newly added server becomes
    // current.
    m_keepKey = *key;
    emit serversChanged();
    return std::nullopt;
}

std::optional<RecordFailure> ServerModel::remove()
{
    // With nothing selected, remove succeeds without touching storage.
    if (!m_record)
        return std::nullopt;
    auto done = m_store.remove(m_record->id);
    if (!done)
        return recordFailureOf(done.error());
    // Cleared so the next `reload` does not look for the deleted server's id.
    m_keepKey = 0;
    emit serversChanged();
    return std::nullopt;
}

} // namespace tavo::console

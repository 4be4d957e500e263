/*
 * Keeps the department list, the current department's record and member grid, and the edit set
 * behind the department window. reload reads zones and departments, then re-selects the row whose
 * id is in m_keepKey. select reads that department's record and members from the store. save and
 * remove write through the store, set m_keepKey to where the next re-read should stand, and emit
 * departmentsChanged. Read failures go out as failed text; write failures are returned to the
 * caller.
 */
#include "DepartmentModel.h"

#include "MasterDataSupport.h"
#include "ZoneStore.h"

namespace tavo::console {

DepartmentModel::DepartmentModel(Storage& storage, QObject* parent)
    : QObject(parent), m_storage(storage), m_store(storage),
      m_list({QStringLiteral("Department"), QStringLiteral("Zone"), QStringLiteral("Date"), QStringLiteral("Total Users")}),
      m_members({QStringLiteral("User ID"), QStringLiteral("User Name"), QStringLiteral("Name"), QStringLiteral("Emp No"),
                 QStringLiteral("Section"), QStringLiteral("Issued"), QStringLiteral("Valid"),
                 QStringLiteral("Enrolled Templates")})
{
}

QString DepartmentModel::zoneName(int zoneId) const
{
    return nameOf(m_zones, zoneId);
}

QString DepartmentModel::recordKey() const
{
    return m_record ? QString::number(m_record->id) : QString();
}

void DepartmentModel::reload()
{
    // Both reads happen before anything is replaced, so a failure leaves the previous zones and
    // list in place. When both fail, the zone error is the one reported.
    auto zones = ZoneStore(m_storage).names();
    auto rows = m_store.list();
    if (!zones || !rows) {
        emit failed(readFailed(!zones ? zones.error() : rows.error()));
        return;
    }
    m_zones = std::move(*zones);
    m_rows = std::move(*rows);
    QList<QVariantList> shown;
    shown.reserve(static_cast<qsizetype>(m_rows.size()));
    for (const DepartmentListRow& row : m_rows)
        shown.append({row.name, row.zoneName, gridDate(row.date), row.users});
    m_list.setRows(std::move(shown));
    const int row = rowWithId(m_rows, m_keepKey);
    // -2 matches no row, so select below never takes its early return and always re-reads the
    // record and members, even when the row index is unchanged.
    m_currentRow = -2;
    select(row);
    emit listChanged();
}

void DepartmentModel::select(int row)
{
    if (row == m_currentRow)
        return;
    // Out-of-range rows become -1. The record and member grid are cleared first, so a failed read
    // shows no department.
    m_currentRow = row >= 0 && row < static_cast<int>(m_rows.size()) ? row : -1;
    m_record.reset();
    m_members.setRows({});
    if (m_currentRow >= 0) {
        const int key = m_rows[static_cast<std::size_t>(m_currentRow)].id;
        m_keepKey = key;
        auto record = m_store.record(key);
        auto members = m_store.members(key);
        if (!record || !members) {
            emit failed(readFailed(!record ? record.error() : members.error()));
        } else {
            m_record = *record;
            QList<QVariantList> shown;
            shown.reserve(static_cast<qsizetype>(members->size()));
            for (const DepartmentMemberRow& m : *members)
                shown.append({m.userId, m.userName, m.fullName, m.empNo, m.sectionName, gridDate(m.issued), m.valid,
                              m.templates});
            m_members.setRows(std::move(shown));
        }
    }
    // Emitted on every path, a failed read included, so the window always redraws its detail area.
    emit recordChanged();
}

void DepartmentModel::beginAdd()
{
    m_pending = DepartmentRecord{};
    emit recordChanged();
}

void DepartmentModel::beginEdit()
{
    // Without a current record the edit starts from an empty one.
    m_pending = m_record.value_or(DepartmentRecord{});
    emit recordChanged();
}

std::optional<FieldProblem> DepartmentModel::validate()
{
    if (m_pending.name.isEmpty())
        return FieldProblem{QStringLiteral("Please fill in Department!"), QStringLiteral("name")};
    return std::nullopt;
}

std::optional<RecordFailure> DepartmentModel::save()
{
    auto key = m_store.save(m_pending);
    if (!key)
        return recordFailureOf(key.error());
    // The next reload stands on the saved department's row.
    m_keepKey = *key;
    emit departmentsChanged();
    return std::nullopt;
}

std::optional<RecordFailure> DepartmentModel::remove()
{
    if (!m_record)
        return std::nullopt;
    auto done = m_store.remove(m_record->id);
    if (!done)
        return recordFailureOf(done.error());
    // Key 0 matches no row unless a department has id 0, so the next re-read falls back to the
    // first row, or -1 if the list is now empty.
    m_keepKey = 0;
    emit departmentsChanged();
    return std::nullopt;
}

void DepartmentModel::cancel()
{
    emit recordChanged();
}

} // namespace tavo::console

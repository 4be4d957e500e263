/*
 * Keeps the section list and the edit set for the section window. Unlike the department model, the
 * current record comes straight from the listed rows, so select needs no further read. m_keepKey
 * holds the id of the section to stand on after reload: save sets it to the saved key and remove
 * clears it to 0.
 */
#include "SectionModel.h"

#include "MasterDataSupport.h"

namespace tavo::console {

SectionModel::SectionModel(Storage& storage, QObject* parent)
    : QObject(parent), m_store(storage), m_list({QStringLiteral("Section "), QStringLiteral("Mod. Date")})
{
}

std::optional<SectionRecord> SectionModel::record() const
{
    // Out of range, -1 included, means no record.
    if (m_currentRow < 0 || m_currentRow >= static_cast<int>(m_rows.size()))
        return std::nullopt;
    return m_rows[static_cast<std::size_t>(m_currentRow)];
}

QString SectionModel::recordKey() const
{
    const auto current = record();
    return current ? QString::number(current->id) : QString();
}

void SectionModel::reload()
{
    auto rows = m_store.list();
    if (!rows) {
        emit failed(readFailed(rows.error()));
        return;
    }
    m_rows = std::move(*rows);
    QList<QVariantList> shown;
    for (const SectionRecord& row : m_rows)
        shown.append({row.name, gridDate(row.date)});
    m_list.setRows(std::move(shown));
    // The row is set directly and no select runs; recordChanged below shows it. After a delete,
    // key 0 falls back to the first row.
    m_currentRow = rowWithId(m_rows, m_keepKey);
    emit listChanged();
    emit recordChanged();
}

void SectionModel::select(int row)
{
    m_currentRow = row >= 0 && row < static_cast<int>(m_rows.size()) ? row : -1;
    // m_keepKey keeps its last value when the row becomes -1.
    if (const auto current = record())
        m_keepKey = current->id;
    emit recordChanged();
}

void SectionModel::beginAdd()
{
    m_pending = SectionRecord{};
    emit recordChanged();
}

void SectionModel::beginEdit()
{
    m_pending = record().value_or(SectionRecord{});
    emit recordChanged();
}

std::optional<FieldProblem> SectionModel::validate()
{
    if (m_pending.name.isEmpty())
        return FieldProblem{QStringLiteral("Please fill in Section!"), QStringLiteral("name")};
    return std::nullopt;
}

std::optional<RecordFailure> SectionModel::save()
{
    auto key = m_store.save(m_pending);
    if (!key)
        return recordFailureOf(key.error());
    m_keepKey = *key;
    emit sectionsChanged();
    return std::nullopt;
}

std::optional<RecordFailure> SectionModel::remove()
{
    const auto current = record();
    if (!current)
        return std::nullopt;
    auto done = m_store.remove(current->id);
    if (!done)
        return recordFailureOf(done.error());
    m_keepKey = 0;
    emit sectionsChanged();
    return std::nullopt;
}

} // namespace tavo::console

#pragma once
// What the department window decides: the list with its counts, the department that follows the
// list and its members, and the record the pattern adds, edits, saves and deletes. No widgets: the
// window shows what this holds and writes the edit controls into pending().
#include <QObject>
#include <QString>

#include <optional>
#include <vector>

#include "DepartmentStore.h"
#include "MasterDataPattern.h"
#include "RowTableModel.h"

namespace tavo::console {

class DepartmentModel final : public QObject, public MasterDataRecord {
    Q_OBJECT
public:
    explicit DepartmentModel(Storage& storage, QObject* parent = nullptr);

    RowTableModel& list() { return m_list; }
    RowTableModel& members() { return m_members; }
    const std::vector<LookupEntry>& zones() const { return m_zones; }
    QString zoneName(int zoneId) const;

    // The list's current row changed (-1: none): the record and its members follow it.
    void select(int row);
    int currentRow() const { return m_currentRow; }
    const std::optional<DepartmentRecord>& record() const { return m_record; }
    // The edit set while editing.
    DepartmentRecord& pending() { return m_pending; }
    // "User ": browse mode with a department in a non-empty list.
    bool canOpenMembers() const { return m_record.has_value() && m_list.rowCount() > 0; }

    bool hasRecord() const override { return m_record.has_value(); }
    QString recordKey() const override;
    void reload() override;
    void beginAdd() override;
    void beginEdit() override;
    std::optional<FieldProblem> validate() override;
    std::optional<RecordFailure> save() override;
    std::optional<RecordFailure> remove() override;
    void cancel() override;

signals:
    // The list was read again and the current row is currentRow().
    void listChanged();
    // The record (or, while editing, the edit set) changed: the detail area shows it again.
    void recordChanged();
    // A read failed: the error box's text.
    void failed(const QString& text);
    // A save or delete changed the departments that other windows' lookup boxes list.
    void departmentsChanged();

private:
    Storage& m_storage;
    DepartmentStore m_store;
    RowTableModel m_list;
    RowTableModel m_members;
    std::vector<DepartmentListRow> m_rows;
    std::vector<LookupEntry> m_zones;
    std::optional<DepartmentRecord> m_record;
    DepartmentRecord m_pending;
    int m_currentRow = -1;
    int m_keepKey = 0;
};

} // namespace tavo::console

#pragma once
// What the section window decides: one list of sections that is also the edit set, and the record
// the pattern adds, edits, saves and deletes.
#include <QObject>
#include <QString>

#include <optional>
#include <vector>

#include "MasterDataPattern.h"
#include "RowTableModel.h"
#include "SectionStore.h"

namespace tavo::console {

class SectionModel final : public QObject, public MasterDataRecord {
    Q_OBJECT
public:
    explicit SectionModel(Storage& storage, QObject* parent = nullptr);

    RowTableModel& list() { return m_list; }
    void select(int row);
    int currentRow() const { return m_currentRow; }
    std::optional<SectionRecord> record() const;
    SectionRecord& pending() { return m_pending; }

    bool hasRecord() const override { return record().has_value(); }
    QString recordKey() const override;
    void reload() override;
    void beginAdd() override;
    void beginEdit() override;
    std::optional<FieldProblem> validate() override;
    std::optional<RecordFailure> save() override;
    std::optional<RecordFailure> remove() override;
    void cancel() override { emit recordChanged(); }

signals:
    void listChanged();
    void recordChanged();
    void failed(const QString& text);
    void sectionsChanged();

private:
    SectionStore m_store;
    RowTableModel m_list;
    std::vector<SectionRecord> m_rows;
    SectionRecord m_pending;
    int m_currentRow = -1;
    int m_keepKey = 0;
};

} // namespace tavo::console

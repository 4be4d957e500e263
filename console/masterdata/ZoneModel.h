#pragma once
// What the zone window decides: the zone list with totals, the information grid, the current zone
// with its servers and departments, and the record the pattern adds, edits and saves. The zone list
// keeps each zone's key, so two zones of one name each show their own servers and departments.
#include <QObject>
#include <QString>

#include <optional>
#include <vector>

#include "MasterDataPattern.h"
#include "RowTableModel.h"
#include "ZoneStore.h"

namespace tavo::console {

class ZoneModel final : public QObject, public MasterDataRecord {
    Q_OBJECT
public:
    explicit ZoneModel(Storage& storage, QObject* parent = nullptr);

    RowTableModel& zoneList() { return m_zoneList; }
    RowTableModel& information() { return m_information; }
    RowTableModel& servers() { return m_servers; }
    RowTableModel& departments() { return m_departments; }

    // A click in the zone list: that zone becomes current, its servers and departments are read.
    void clickZone(int row);
    int zoneListRow() const { return m_zoneListRow; }
    // Moving in the information grid: its zone becomes current and the record follows.
    void moveInformation(int row);
    int informationRow() const { return m_informationRow; }
    int currentZone() const { return m_currentZone; }
    const std::optional<ZoneRecord>& record() const { return m_record; }
    ZoneRecord& pending() { return m_pending; }
    bool hasZones() const { return m_zoneList.rowCount() > 0; }

    bool hasRecord() const override { return m_record.has_value(); }
    QString recordKey() const override;
    // The information grid, then the zone list with its first entry clicked.
    void reload() override;
    void beginAdd() override;
    void beginEdit() override;
    std::optional<FieldProblem> validate() override;
    std::optional<RecordFailure> save() override;
    // Deletes the information grid's zone through ExecDB (which shows its own failure).
    std::optional<RecordFailure> remove() override;
    void cancel() override { emit recordChanged(); }

    // The window's Delete after its question: the zone, then the lists again. False when there is no
    // zone to delete ("No Record Found! "). A failing re-read is logged and shown as "Zone Data Failed".
    bool canDelete() const { return m_zoneList.rowCount() > 0 && m_record.has_value(); }
    void deleteCurrent();
    // After the zone-server window: the current zone's lists again.
    void afterServerWindow() { clickZone(m_zoneListRow); }
    // After the zone-department window: new totals into the entries (by position), the remembered
    // entry clicked again, the information grid re-read.
    void afterDepartmentWindow();

signals:
    void listsChanged();
    void recordChanged();
    void failed(const QString& text);
    void zonesChanged();

private:
    fp::Status readTotals();
    fp::Status reloadInformation();
    fp::Status reloadZoneList(int clickRow);
    fp::Status readZone(int row);
    fp::Status readRecord(int row);
    void showZoneList();
    void report(const fp::Status& status);

    Storage& m_storage;
    ZoneStore m_store;
    RowTableModel m_zoneList;
    RowTableModel m_information;
    RowTableModel m_servers;
    RowTableModel m_departments;
    std::vector<ZoneTotalRow> m_totals;
    std::vector<ZoneTotalRow> m_zoneRows;
    std::vector<ZoneTotalRow> m_infoRows;
    std::optional<ZoneRecord> m_record;
    ZoneRecord m_pending;
    int m_zoneListRow = -1;
    int m_informationRow = -1;
    int m_currentZone = 0;
    int m_keepKey = 0;
};

} // namespace tavo::console

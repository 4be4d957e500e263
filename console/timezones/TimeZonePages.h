#pragma once
// The records behind the first two pages of "frmTimeZone" (time-zone groups, time zones) and the
// user page's reads and writes, without widgets. The defaults (zones 1 to 5, group 1) are refused
// by canDelete before any question is asked.
#include <QList>

#include "MasterDataPattern.h"
#include "TimeZoneStore.h"

namespace tavo::console {

class TimeZoneGroupPage : public MasterDataRecord {
public:
    explicit TimeZoneGroupPage(admin::TimeZoneStore& store) : m_store(store) {}

    const QList<admin::TimeZoneGroupRow>& rows() const { return m_rows; }
    const QList<admin::Choice>& zoneChoices() const { return m_zones; }
    int currentRow() const { return m_current; }
    void setCurrentRow(int row);
    admin::TimeZoneGroupRecord& record() { return m_record; }
    // The refusal text for the current row, empty when it may be deleted.
    QString deleteRefusal() const;

    bool hasRecord() const override { return m_current >= 0; }
    QString recordKey() const override { return QString::number(m_record.id); }
    void reload() override;
    void beginAdd() override;
    void beginEdit() override {}
    std::optional<FieldProblem> validate() override;
    std::optional<RecordFailure> save() override;
    std::optional<RecordFailure> remove() override;
    void cancel() override;

private:
    admin::TimeZoneStore& m_store;
    QList<admin::TimeZoneGroupRow> m_rows;
    QList<admin::Choice> m_zones;
    int m_current = -1;
    admin::TimeZoneGroupRecord m_record;
};

class TimeZonePage : public MasterDataRecord {
public:
    explicit TimeZonePage(admin::TimeZoneStore& store) : m_store(store) {}

    const QList<admin::TimeZoneRow>& rows() const { return m_rows; }
    int currentRow() const { return m_current; }
    void setCurrentRow(int row);
    admin::TimeZoneRecord& record() { return m_record; }
    QString deleteRefusal() const;

    bool hasRecord() const override { return m_current >= 0; }
    QString recordKey() const override { return QString::number(m_record.id); }
    void reload() override;
    void beginAdd() override;
    void beginEdit() override {}
    std::optional<FieldProblem> validate() override;
    std::optional<RecordFailure> save() override;
    std::optional<RecordFailure> remove() override;
    void cancel() override;

private:
    admin::TimeZoneStore& m_store;
    QList<admin::TimeZoneRow> m_rows;
    int m_current = -1;
    admin::TimeZoneRecord m_record;
};

} // namespace tavo::console

#pragma once
// The records behind the first two pages of "frmTimeZone" (time-zone groups, time zones), without
// widgets. The defaults (zones 1 to 5, group 1) are refused by deleteRefusal before any question is
// asked.
#include <QList>

#include "MasterDataPattern.h"
#include "TimeZoneStore.h"

namespace tavo::console {

// A page that lists stored records and edits one: the list, its current row, the record read for that
// row, and the record's save and delete through the store. Row and Record carry their `id`.
template <class Row, class Record>
class TimeZoneRecordPage : public MasterDataRecord {
public:
    explicit TimeZoneRecordPage(admin::TimeZoneStore& store) : m_store(store) {}

    const QList<Row>& rows() const { return m_rows; }
    int currentRow() const { return m_current; }
    void setCurrentRow(int row)
    {
        m_current = row >= 0 && row < m_rows.size() ? row : -1;
        if (m_current < 0) {
            m_record = {};
            return;
        }
        auto record = readRecord(m_rows[m_current].id);
        m_record = record ? *record : Record{};
    }
    Record& record() { return m_record; }
    // The refusal text for the current row, empty when it may be deleted.
    virtual QString deleteRefusal() const = 0;

    bool hasRecord() const override { return m_current >= 0; }
    QString recordKey() const override { return QString::number(m_record.id); }
    // The list again, on the same record where it is still there.
    void reload() override
    {
        const qint64 keep = m_record.id;
        auto rows = readRows();
        m_rows = rows ? *rows : QList<Row>{};
        readChoices();
        int row = m_rows.isEmpty() ? -1 : 0;
        for (int i = 0; i < m_rows.size(); ++i)
            if (m_rows[i].id == keep)
                row = i;
        setCurrentRow(row);
    }
    void beginEdit() override {}
    std::optional<RecordFailure> save() override
    {
        auto saved = write(m_record);
        if (!saved)
            return RecordFailure{QStringLiteral("StatementError"), QString::fromStdString(saved.error().message)};
        m_record.id = *saved;
        return std::nullopt;
    }
    std::optional<RecordFailure> remove() override
    {
        if (erase(m_record.id) == admin::DeleteOutcome::Deleted)
            return std::nullopt;
        return RecordFailure{QStringLiteral("StatementError"), notDeleted()};
    }
    void cancel() override { reload(); }

protected:
    virtual fp::Result<QList<Row>> readRows() = 0;
    virtual fp::Result<Record> readRecord(qint64 id) = 0;
    virtual fp::Result<qint64> write(const Record& record) = 0;
    virtual admin::DeleteOutcome erase(qint64 id) = 0;
    virtual QString notDeleted() const = 0;
    // Lists the page's boxes choose from, read with the rows.
    virtual void readChoices() {}

    admin::TimeZoneStore& m_store;
    Record m_record;

private:
    QList<Row> m_rows;
    int m_current = -1;
};

class TimeZoneGroupPage : public TimeZoneRecordPage<admin::TimeZoneGroupRow, admin::TimeZoneGroupRecord> {
public:
    using TimeZoneRecordPage::TimeZoneRecordPage;

    const QList<admin::Choice>& zoneChoices() const { return m_zones; }
    QString deleteRefusal() const override;
    void beginAdd() override { m_record = {}; }
    std::optional<FieldProblem> validate() override;

protected:
    fp::Result<QList<admin::TimeZoneGroupRow>> readRows() override { return m_store.groups(); }
    fp::Result<admin::TimeZoneGroupRecord> readRecord(qint64 id) override { return m_store.group(id); }
    fp::Result<qint64> write(const admin::TimeZoneGroupRecord& record) override { return m_store.saveGroup(record); }
    admin::DeleteOutcome erase(qint64 id) override { return m_store.deleteGroup(id); }
    QString notDeleted() const override { return QStringLiteral("the group was not deleted"); }
    void readChoices() override;

private:
    QList<admin::Choice> m_zones;
};

class TimeZonePage : public TimeZoneRecordPage<admin::TimeZoneRow, admin::TimeZoneRecord> {
public:
    using TimeZoneRecordPage::TimeZoneRecordPage;

    QString deleteRefusal() const override;
    // A new time zone admits the whole day every day.
    void beginAdd() override { m_record = admin::TimeZoneRecord::wholeDay(); }
    std::optional<FieldProblem> validate() override;

protected:
    fp::Result<QList<admin::TimeZoneRow>> readRows() override { return m_store.timeZones(); }
    fp::Result<admin::TimeZoneRecord> readRecord(qint64 id) override { return m_store.timeZone(id); }
    fp::Result<qint64> write(const admin::TimeZoneRecord& record) override { return m_store.saveTimeZone(record); }
    admin::DeleteOutcome erase(qint64 id) override { return m_store.deleteTimeZone(id); }
    QString notDeleted() const override { return QStringLiteral("the time zone was not deleted"); }
};

} // namespace tavo::console

#pragma once
// What the server window decides: the servers with zone names and terminal counts, the server that
// follows the list, this machine's address proposed for a new one, and the record the pattern adds,
// edits, saves and deletes.
#include <QObject>
#include <QString>

#include <optional>
#include <vector>

#include "MasterDataPattern.h"
#include "RowTableModel.h"
#include "ServerStore.h"

namespace tavo::console {

class ServerModel final : public QObject, public MasterDataRecord {
    Q_OBJECT
public:
    // proposedIp: the address a new server row is proposed with (this machine's).
    ServerModel(Storage& storage, QString proposedIp, QObject* parent = nullptr);

    RowTableModel& list() { return m_list; }
    const std::vector<LookupEntry>& zones() const { return m_zones; }
    QString zoneName(int zoneId) const;

    void select(int row);
    int currentRow() const { return m_currentRow; }
    const std::optional<ServerRecord>& record() const { return m_record; }
    ServerRecord& pending() { return m_pending; }

    bool hasRecord() const override { return m_record.has_value(); }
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
    void serversChanged();

private:
    Storage& m_storage;
    ServerStore m_store;
    QString m_proposedIp;
    RowTableModel m_list;
    std::vector<ServerListRow> m_rows;
    std::vector<LookupEntry> m_zones;
    std::optional<ServerRecord> m_record;
    ServerRecord m_pending;
    int m_currentRow = -1;
    int m_keepKey = 0;
};

} // namespace tavo::console

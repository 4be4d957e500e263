#pragma once
// The server window's reads and writes: every server with its zone's name and number of terminals,
// one server by key, and the record's save and delete.
#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

#include "MasterDataStatements.h"

namespace tavo {

struct ServerListRow {
    int id = 0;
    QString name;
    QString ip;
    int zoneId = 0;
    QString zoneName; // empty when the zone is none or gone
    QString remark;
    QDateTime date;
    int terminals = 0;
};

struct ServerRecord {
    int id = 0; // 0: not stored yet
    QString ip;
    QString name;
    int zoneId = 0; // 0 or -1: no zone
    QString remark;
    QDateTime date;
};

class ServerStore {
public:
    explicit ServerStore(Storage& storage) : m_storage(storage) {}

    // The shared server list, by address.
    fp::Result<std::vector<ServerRecord>> shared();
    // One row per server (grouped by its key, so servers of one name stay apart), by name.
    fp::Result<std::vector<ServerListRow>> list();
    fp::Result<std::optional<ServerRecord>> record(int id);

    // Inserts a record whose id is 0, else updates it; stamps DATE with `now` (the watermark of the
    // server's next cache refresh). The record's key.
    fp::Result<int> save(const ServerRecord& record, const QDateTime& now = QDateTime::currentDateTime());
    // The server's terminals keep their SVR_ID.
    fp::Status remove(int id);

private:
    Storage& m_storage;
};

} // namespace tavo

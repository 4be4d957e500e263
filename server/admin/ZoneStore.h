#pragma once
// The zone window's reads and writes: every zone with its total users, the servers and departments
// of one zone, one zone by key, and the record's save and delete.
#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

#include "MasterDataStatements.h"

namespace tavo {

struct ZoneTotalRow {
    int id = 0;
    QString name;
    QString remark;
    QDateTime date;
    // Users whose department lies in the zone plus users whose own ZN_ID is the zone: a user
    // counted both ways counts twice.
    qint64 totalUsers = 0;
};

struct ZoneRecord {
    int id = 0; // 0: not stored yet
    QString name;
    QString remark;
    QDateTime date;
};

struct ZoneServerEntry {
    QString ip;
    QString name;
};

struct ZoneDepartmentEntry {
    QString name;
    qint64 users = 0;
};

class ZoneStore {
public:
    explicit ZoneStore(Storage& storage) : m_storage(storage) {}

    // The shared zone list, by name (lookup boxes, zone type-ahead).
    fp::Result<std::vector<LookupEntry>> names();
    // Every zone with its total users, by name: the zone list and the information grid.
    fp::Result<std::vector<ZoneTotalRow>> totals();
    fp::Result<std::vector<ZoneServerEntry>> servers(int zone);
    // Departments of the zone that have users.
    fp::Result<std::vector<ZoneDepartmentEntry>> departments(int zone);
    fp::Result<std::optional<ZoneRecord>> record(int id);

    // Inserts a record whose id is 0, else updates it; stamps DATE with `now`. The record's key.
    fp::Result<int> save(const ZoneRecord& record, const QDateTime& now = QDateTime::currentDateTime());
    // Through ExecDB (which reports its failure). Departments, servers and users keep the key.
    bool remove(int id);

private:
    Storage& m_storage;
};

} // namespace tavo

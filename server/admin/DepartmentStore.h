#pragma once
// The department window's reads and writes: the list with zone names and member counts, one
// department by key, its members, and the record's save and delete.
#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

#include "MasterDataStatements.h"

namespace tavo {

struct DepartmentListRow {
    int id = 0;
    QString name;
    int zoneId = 0;
    QDateTime date;
    QString zoneName; // empty when the zone is none or gone
    int users = 0;
};

struct DepartmentRecord {
    int id = 0; // 0: not stored yet
    QString name;
    int zoneId = 0; // 0: no zone
    QDateTime date;
};

struct DepartmentMemberRow {
    QString userId; // five digits
    QString userName;
    QString fullName;
    QString empNo;
    QString sectionName;
    QDateTime issued;
    QString valid;
    int templates = 0;
};

class DepartmentStore {
public:
    explicit DepartmentStore(Storage& storage) : m_storage(storage) {}

    // The shared department list, by name (lookup boxes of the other windows).
    fp::Result<std::vector<LookupEntry>> names();
    // Every department with its zone's name and its number of users; one without users counts 0.
    fp::Result<std::vector<DepartmentListRow>> list();
    fp::Result<std::optional<DepartmentRecord>> record(int id);
    fp::Result<std::vector<DepartmentMemberRow>> members(int id);

    // Inserts a record whose id is 0, else updates it; stamps DATE with `now`. The record's key.
    fp::Result<int> save(const DepartmentRecord& record, const QDateTime& now = QDateTime::currentDateTime());
    // Users keep their DEP_ID: they belong to no zone until they get another department.
    fp::Status remove(int id);

private:
    Storage& m_storage;
};

} // namespace tavo

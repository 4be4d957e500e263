#pragma once
// The section window's one data set (every section by name) and the record's save and delete.
#include <QDateTime>
#include <QString>

#include <vector>

#include "MasterDataStatements.h"

namespace tavo {

struct SectionRecord {
    int id = 0; // 0: not stored yet
    QString name;
    QDateTime date;
};

class SectionStore {
public:
    explicit SectionStore(Storage& storage) : m_storage(storage) {}

    fp::Result<std::vector<SectionRecord>> list();
    // Inserts a record whose id is 0, else updates it; stamps DATE with `now`. The record's key.
    fp::Result<int> save(const SectionRecord& record, const QDateTime& now = QDateTime::currentDateTime());
    // Users keep their SEC_ID.
    fp::Status remove(int id);

private:
    Storage& m_storage;
};

} // namespace tavo

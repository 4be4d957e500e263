#pragma once
// The two assignment windows of a zone: servers of a zone and departments of a zone. Each list row
// carries its key; the assignments run through ExecDB, which reports its own failure, and the
// window re-reads both lists either way.
#include <QString>

#include <vector>

#include "MasterDataStatements.h"

namespace tavo {

struct ZoneServerRow {
    int id = 0;
    QString zoneName; // available list only
    QString name;
    QString ip;
};

struct ZoneDepartmentRow {
    int id = 0;
    QString zoneName; // available list only
    QString name;
    qint64 users = 0;
};

// The zone box of both windows.
fp::Result<std::vector<LookupEntry>> zoneChoices(Storage& storage);

class ZoneServerStore {
public:
    explicit ZoneServerStore(Storage& storage) : m_storage(storage) {}

    fp::Result<std::vector<ZoneServerRow>> available(int zone);
    fp::Result<std::vector<ZoneServerRow>> selected(int zone);
    bool assign(int zone, int server);
    // One server removed stores -1, all removed at once store 0: both mean no zone.
    bool release(int server);
    // Every server of every other zone (and without zone) moves into the zone.
    bool assignAll(int zone);
    bool releaseAll(int zone);

private:
    Storage& m_storage;
};

class ZoneDepartmentStore {
public:
    explicit ZoneDepartmentStore(Storage& storage) : m_storage(storage) {}

    // With their user counts; departments without users count 0.
    fp::Result<std::vector<ZoneDepartmentRow>> available(int zone);
    fp::Result<std::vector<ZoneDepartmentRow>> selected(int zone);
    bool assign(int zone, int department);
    bool release(int department);
    bool assignAll(int zone);
    bool releaseAll(int zone);

private:
    Storage& m_storage;
};

} // namespace tavo

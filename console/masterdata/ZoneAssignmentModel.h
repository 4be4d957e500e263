#pragma once
// What the zone-server and zone-department windows decide: the zone box and the rows outside and
// inside the chosen zone with the four assignments (AssignmentLists, column 0 the row's key).
#include <QObject>
#include <QString>

#include <memory>
#include <vector>

#include "AssignmentLists.h"
#include "ZoneAssignmentStore.h"

namespace tavo::console {

class ZoneAssignmentModel final : public QObject {
    Q_OBJECT
public:
    enum class Kind { Servers, Departments };

    ZoneAssignmentModel(Storage& storage, Kind kind, QObject* parent = nullptr);

    // Servers: available "ID", "Zone", "Server", "IP", selected "ID", "Server", "IP".
    // Departments: available "ID", "Zone", "Department", "Total Users", selected "ID", "Department", "Total Users".
    AssignmentLists& lists() { return *m_lists; }
    const std::vector<LookupEntry>& zones() const { return m_zones; }
    int zone() const { return m_zone; }

    // Show for the zone the zone window hands over: the zone box, then both lists.
    void open(int zone);
    void chooseZone(int zone);

signals:
    void failed(const QString& text);

private:
    template <class Rows>
    QList<QVariantList> shown(Rows rows, bool selected);

    Storage& m_storage;
    ZoneServerStore m_servers;
    ZoneDepartmentStore m_departments;
    std::unique_ptr<AssignmentLists> m_lists;
    std::vector<LookupEntry> m_zones;
    int m_zone = 0;
};

} // namespace tavo::console

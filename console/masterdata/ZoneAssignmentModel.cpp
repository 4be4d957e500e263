/*
 * Serves both the zone-server and the zone-department assignment screens, picked once by `Kind` at
 * construction. It builds an `AssignmentLists` from column headers and six operations bound to the
 * matching store. Every operation reads `m_zone` at the moment it is called, so changing zones
 * only needs the new value followed by a refresh. A failed read is turned into a `failed` signal
 * plus an empty list.
 */
#include "ZoneAssignmentModel.h"

#include "MasterDataSupport.h"

namespace tavo::console {
namespace {

// The selected list leaves out the zone column, since all of its rows lie in the chosen zone.
// Column 0 is the id in both shapes.
QVariantList cells(const ZoneServerRow& row, bool selected)
{
    return selected ? QVariantList{row.id, row.name, row.ip} : QVariantList{row.id, row.zoneName, row.name, row.ip};
}

QVariantList cells(const ZoneDepartmentRow& row, bool selected)
{
    return selected ? QVariantList{row.id, row.name, row.users} : QVariantList{row.id, row.zoneName, row.name, row.users};
}

} // namespace

// On a failed read, `failed` is emitted and an empty list is returned, so the grid clears instead
// of keeping rows from the previous zone.
template <class Rows>
QList<QVariantList> ZoneAssignmentModel::shown(Rows rows, bool selected)
{
    QList<QVariantList> out;
    if (!rows) {
        emit failed(readFailed(rows.error()));
        return out;
    }
    for (const auto& row : *rows)
        out.append(cells(row, selected));
    return out;
}

ZoneAssignmentModel::ZoneAssignmentModel(Storage& storage, Kind kind, QObject* parent)
    : QObject(parent), m_storage(storage), m_servers(storage), m_departments(storage)
{
    const QString id = QStringLiteral("ID");
    const QString zone = QStringLiteral("Zone");
    if (kind == Kind::Servers) {
        const QString server = QStringLiteral("Server");
        const QString ip = QStringLiteral("IP");
        // The lambdas capture `this`, and `m_lists` is owned by this model, so the lambdas cannot
        // outlive it.
        m_lists = std::make_unique<AssignmentLists>(
            QStringList{id, zone, server, ip}, QStringList{id, server, ip},
            AssignmentLists::Operations{
                [this] { return shown(m_servers.available(m_zone), false); },
                [this] { return shown(m_servers.selected(m_zone), true); },
                [this](const QVariant& key) { return m_servers.assign(m_zone, key.toInt()); },
                [this](const QVariant& key) { return m_servers.release(key.toInt()); },
                [this] { return m_servers.assignAll(m_zone); }, [this] { return m_servers.releaseAll(m_zone); }});
    } else {
        const QString department = QStringLiteral("Department");
        const QString users = QStringLiteral("Total Users");
        m_lists = std::make_unique<AssignmentLists>(
            QStringList{id, zone, department, users}, QStringList{id, department, users},
            AssignmentLists::Operations{
                [this] { return shown(m_departments.available(m_zone), false); },
                [this] { return shown(m_departments.selected(m_zone), true); },
                [this](const QVariant& key) { return m_departments.assign(m_zone, key.toInt()); },
                [this](const QVariant& key) { return m_departments.release(key.toInt()); },
                [this] { return m_departments.assignAll(m_zone); }, [this] { return m_departments.releaseAll(m_zone); }});
    }
}

void ZoneAssignmentModel::open(int zone)
{
    auto zones = zoneChoices(m_storage);
    // On failure the previous choices are kept (empty on a first open), and the lists are still
    // filled for the zone.
    if (!zones)
        emit failed(readFailed(zones.error()));
    else
        m_zones = std::move(*zones);
    chooseZone(zone);
}

void ZoneAssignmentModel::chooseZone(int zone)
{
    // The zone must be set before `refresh`, because the operations read `m_zone` when they run.
    m_zone = zone;
    m_lists->refresh();
}

} // namespace tavo::console

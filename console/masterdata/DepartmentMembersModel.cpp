/*
 * Holds the department member window's state: the department list, the chosen department and its
 * zone name, and the two user lists inside AssignmentLists. The constructor connects the
 * assignment actions to DepartmentMemberStore and sets load as the lists' loader. load reads both
 * lists on a pool thread through ExclusiveTask and hands them to show, which runs the read again
 * if another one was asked for in the meantime.
 */
#include "DepartmentMembersModel.h"

#include "DepartmentStore.h"
#include "MasterDataSupport.h"

namespace tavo::console {

DepartmentMembersModel::DepartmentMembersModel(Storage& storage, QObject* parent)
    : QObject(parent), m_store(storage), m_storage(storage),
      m_lists({QStringLiteral("User ID"), QStringLiteral("User Name"), QStringLiteral("Department")},
              {QStringLiteral("User ID"), QStringLiteral("User Name")},
              {{}, {},
               [this](const QVariant& user) { return m_store.assign(m_department, user.toString()); },
               [this](const QVariant& user) { return m_store.release(user.toString()); },
               [this] { return m_store.assignAll(m_department); }, [this] { return m_store.releaseAll(m_department); }},
              this),
      m_loader(this)
{
    m_lists.setLoader([this] { load(); });
}

DepartmentMembersModel::Loaded DepartmentMembersModel::read(Storage& storage, int department)
{
    // Runs on a pool thread: it touches nothing of the model, which may be gone when it ends.
    DepartmentMemberStore store(storage);
    Loaded loaded;
    // When one list fails to read, the failure is recorded and the other list is still read; the
    // failed list comes back empty.
    for (const bool selected : {false, true}) {
        auto rows = selected ? store.selected(department) : store.available(department);
        if (!rows) {
            loaded.failures.append(readFailed(rows.error()));
            continue;
        }
        QList<QVariantList>& shown = selected ? loaded.selected : loaded.available;
        shown.reserve(static_cast<qsizetype>(rows->size()));
        for (const DepartmentUserRow& row : *rows)
            shown.append(selected ? QVariantList{row.userId, row.userName}
                                  : QVariantList{row.userId, row.userName, row.departmentName});
    }
    return loaded;
}

void DepartmentMembersModel::load()
{
    // The storage reference and the department number are copied out so that the pool thread never
    // reads the model's members.
    Storage& storage = m_storage;
    const int department = m_department;
    const bool started = m_loader.start<Loaded>([&storage, department] { return read(storage, department); },
                                                [this](Loaded loaded) { show(std::move(loaded)); });
    if (!started)
        m_loadAgain = true; // for the department chosen by then, once the running load ends
}

void DepartmentMembersModel::show(Loaded loaded)
{
    // A load asked for during this one set m_loadAgain, so these results are dropped and a single
    // new read starts; several requests during one read cause only one reload.
    if (m_loadAgain) {
        m_loadAgain = false; // these lists are out of date already
        load();
        return;
    }
    for (const QString& failure : std::as_const(loaded.failures))
        emit failed(failure);
    m_lists.loaded(std::move(loaded.available), std::move(loaded.selected));
}

void DepartmentMembersModel::open(int department, const QString& zoneName)
{
    // If the department read fails, the previous list is kept and the department still opens.
    auto departments = DepartmentStore(m_storage).names();
    if (!departments)
        emit failed(readFailed(departments.error()));
    else
        m_departments = std::move(*departments);
    m_department = department;
    m_zoneName = zoneName;
    emit zoneNameChanged(m_zoneName);
    m_lists.refresh();
}

void DepartmentMembersModel::chooseDepartment(int department)
{
    m_department = department;
    auto zone = m_store.zoneName(department);
    if (!zone)
        emit failed(readFailed(zone.error()));
    // If the zone read fails, the zone label is cleared.
    m_zoneName = zone ? *zone : QString();
    emit zoneNameChanged(m_zoneName);
    m_lists.refresh();
}

int DepartmentMembersModel::findPrefix(const RowTableModel& rows, const QString& text, bool byName)
{
    // Empty text matches nothing, so a cleared search box selects no row.
    if (text.isEmpty())
        return -1;
    const int column = byName ? 1 : 0;
    for (int i = 0; i < rows.rowCount(); ++i)
        if (rows.row(i).value(column).toString().startsWith(text, Qt::CaseInsensitive))
            return i;
    return -1;
}

} // namespace tavo::console

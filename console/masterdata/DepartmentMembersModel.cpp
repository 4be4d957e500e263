#include "DepartmentMembersModel.h"

#include "DepartmentStore.h"
#include "MasterDataSupport.h"

namespace tavo::console {

DepartmentMembersModel::DepartmentMembersModel(Storage& storage, QObject* parent)
    : QObject(parent), m_store(storage), m_storage(storage),
      m_lists({QStringLiteral("User ID"), QStringLiteral("User Name"), QStringLiteral("Department")},
              {QStringLiteral("User ID"), QStringLiteral("User Name")},
              {[this] { return read(false); }, [this] { return read(true); },
               [this](const QVariant& user) { return m_store.assign(m_department, user.toString()); },
               [this](const QVariant& user) { return m_store.release(user.toString()); },
               [this] { return m_store.assignAll(m_department); }, [this] { return m_store.releaseAll(m_department); }},
              this)
{
}

QList<QVariantList> DepartmentMembersModel::read(bool selected)
{
    auto rows = selected ? m_store.selected(m_department) : m_store.available(m_department);
    QList<QVariantList> shown;
    if (!rows) {
        emit failed(readFailed(rows.error()));
        return shown;
    }
    shown.reserve(static_cast<qsizetype>(rows->size()));
    for (const DepartmentUserRow& row : *rows)
        shown.append(selected ? QVariantList{row.userId, row.userName} : QVariantList{row.userId, row.userName, row.departmentName});
    return shown;
}

void DepartmentMembersModel::open(int department, const QString& zoneName)
{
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
    m_zoneName = zone ? *zone : QString();
    emit zoneNameChanged(m_zoneName);
    m_lists.refresh();
}

int DepartmentMembersModel::findPrefix(const RowTableModel& rows, const QString& text, bool byName)
{
    if (text.isEmpty())
        return -1;
    const int column = byName ? 1 : 0;
    for (int i = 0; i < rows.rowCount(); ++i)
        if (rows.row(i).value(column).toString().startsWith(text, Qt::CaseInsensitive))
            return i;
    return -1;
}

} // namespace tavo::console

#pragma once
// What the department member window decides: the department box and its zone, the users outside and
// inside the department with the four assignments (AssignmentLists), and the type-ahead of the two
// search boxes. The two user lists (all users of the system between them) are loaded on a pool
// thread; a load asked for while one runs is done after it, and only the last one is shown.
#include <QObject>
#include <QString>

#include <vector>

#include "AssignmentLists.h"
#include "BackgroundTask.h"
#include "DepartmentMemberStore.h"

namespace tavo::console {

class DepartmentMembersModel final : public QObject {
    Q_OBJECT
public:
    explicit DepartmentMembersModel(Storage& storage, QObject* parent = nullptr);

    // Available "User ID", "User Name", "Department"; selected "User ID", "User Name". Column 0 is the
    // user number, the key of the assignments.
    AssignmentLists& lists() { return m_lists; }
    const std::vector<LookupEntry>& departments() const { return m_departments; }
    int department() const { return m_department; }
    QString zoneName() const { return m_zoneName; }

    // Show, for the department and zone name the department window hands over.
    void open(int department, const QString& zoneName);
    // Another department chosen in the box: its zone and both lists.
    void chooseDepartment(int department);

    // The first row whose user number (or name) begins with the text, letter case ignored; -1 when none.
    static int findPrefix(const RowTableModel& rows, const QString& text, bool byName);

signals:
    void zoneNameChanged(const QString& name);
    void failed(const QString& text);

private:
    // Both lists of one department as the window shows them, and the failures of their reads.
    struct Loaded {
        QList<QVariantList> available;
        QList<QVariantList> selected;
        QStringList failures;
    };
    static Loaded read(Storage& storage, int department);
    void load();
    void show(Loaded loaded);

    DepartmentMemberStore m_store;
    Storage& m_storage;
    AssignmentLists m_lists;
    ExclusiveTask m_loader;
    bool m_loadAgain = false;
    std::vector<LookupEntry> m_departments;
    int m_department = 0;
    QString m_zoneName;
};

} // namespace tavo::console

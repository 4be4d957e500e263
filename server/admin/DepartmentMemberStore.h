#pragma once
// The department member window: users outside and inside a department, and the four assignments.
// Assignments run through ExecDB, which reports its own failure; the window re-reads both lists
// either way.
#include <QString>

#include <vector>

#include "MasterDataStatements.h"

namespace tavo {

struct DepartmentUserRow {
    QString userId; // five digits
    QString userName;
    QString departmentName; // empty for users without (or with a deleted) department
};

class DepartmentMemberStore {
public:
    explicit DepartmentMemberStore(Storage& storage) : m_storage(storage) {}

    // Users whose DEP_ID is not the department (members of other departments too).
    fp::Result<std::vector<DepartmentUserRow>> available(int department);
    fp::Result<std::vector<DepartmentUserRow>> selected(int department);
    // The department's zone name; empty when it has none.
    fp::Result<QString> zoneName(int department);

    bool assign(int department, const QString& userId);
    // The user leaves every department (DEP_ID 0).
    bool release(const QString& userId);
    // Every user not in the department joins it, members of other departments included.
    bool assignAll(int department);
    bool releaseAll(int department);

private:
    fp::Result<std::vector<DepartmentUserRow>> users(const QString& condition, int department);

    Storage& m_storage;
};

} // namespace tavo

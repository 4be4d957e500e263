#pragma once
// The user list's search: the operator's criteria and the statements built from them. Every typed
// value is bound; "%" and "_" typed into the name boxes still act as LIKE wildcards.
#include <QDate>
#include <QString>

#include "Statement.h"

namespace tavo {

struct UserCriteria {
    QString userId;
    QString userName;
    QString fullName;
    QString empNo;
    int departmentId = -1; // -1 = not chosen
    int sectionId = -1;
    int zoneId = -1;
    QString valid;         // "Y", "N" or empty
    QDate issued;          // invalid = not set

    bool isEmpty() const;
};

// Rows per page of the user list.
inline constexpr int kUserPageSize = 1000;

// The paged search: the list columns, SQL_CALC_FOUND_ROWS, ordered by user number, " limit ?,?"
// bound last.
Statement userSearchStatement(const UserCriteria& criteria, int offset, int count);
// The detail of one user, with department, section and zone names.
Statement userDetailStatement(const QString& userId);
// The user numbers of one listed page, as the derived table " ( ... )USERID" of the listed delete.
Statement listedUsersSelection(const UserCriteria& criteria, int offset, int count);

} // namespace tavo

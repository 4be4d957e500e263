#pragma once
// The reads and writes of the user window: the paged search with its total, the detail of one
// user, the next-number proposal, the save with the uniqueness test and the move of a changed
// number, the three deletions, the lookup lists and the type-ahead. Failures are written to SYSLOG
// and come back as the text the operator sees.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <vector>

#include "UserLiveCache.h"
#include "UserSearch.h"
#include "core/Result.h"

namespace tavo {

class Storage;

// One row of the list, in the grid's column order (see kUserListColumns), the hidden ZN_NAME last.
using UserListRow = QStringList;
inline const QStringList kUserListColumns = {
    QStringLiteral("User ID"), QStringLiteral("UserName"), QStringLiteral("Name"), QStringLiteral("Emp. No"),
    QStringLiteral("Issued"), QStringLiteral("Department"), QStringLiteral("Section"), QStringLiteral("Valid"),
    QStringLiteral("Zone"), QStringLiteral("Enrolled Fingerprint")};

struct UserPage {
    std::vector<UserListRow> rows;
    qint64 total = 0;  // FOUND_ROWS of the search
    qint64 elapsedMs = 0;
};

struct UserRecord {
    QVariant rowId; // USER.ID; null for a new user
    QString userId;
    QString userName;
    QString fullName;
    QString empNo;
    int departmentId = 0; // 0 = none
    int sectionId = 0;
    int zoneId = 0;       // the user's own zone
    QString valid = QStringLiteral("Y");
    QDateTime issued;
    QString photo;
    int templateCount = 0;
    QString departmentName, sectionName, zoneName; // shown only
};

struct Lookup {
    int id = 0;
    QString name;
    QString zoneName; // departments with a zone
};

// The outcome of a save the window must react to.
enum class UserSaveResult { Saved, MissingUserId, MissingUserName, MissingValid, UserIdExists, Failed };

class UserStore {
public:
    explicit UserStore(Storage& storage) : m_storage(storage) {}

    // The search page at offset; total from "SELECT FOUND_ROWS()" on the connection that searched.
    fp::Result<UserPage> search(const UserCriteria& criteria, int offset, int count);
    // nullopt when there is no such user.
    fp::Result<std::optional<UserRecord>> detail(const QString& userId);
    // One more than the highest user number, padded; "00001" with no users; empty past 99999.
    fp::Result<QString> proposeUserId();

    // The checks before the operator is asked to confirm: required fields, then the number's
    // uniqueness (the record's own row left out). Saved means "may be saved".
    UserSaveResult check(const UserRecord& record);
    // Writes the record (a user without department keeps its own zone), then moves templates,
    // transactions and cache entries when the number changed from idAtEditStart ("0" for a new
    // user). False when the write failed (reported by PostDB, or lastError()).
    bool save(const UserRecord& record, const QString& idAtEditStart, const UserLiveCache& live);

    // The current user with its templates (and its cache entries while the service runs).
    bool deleteCurrent(const QString& userId, const UserLiveCache& live, bool manual = false);
    // The users of one listed page (and their templates), as the search lists them.
    bool deleteListed(const UserCriteria& criteria, int offset, int count);
    bool deleteAll();

    // Departments that have a zone (the detail's box), all departments, sections and zones (search).
    fp::Result<QList<Lookup>> departmentsWithZone();
    fp::Result<QList<Lookup>> lookups(const QString& table);
    // The zone name of a department; "-" when it has none.
    fp::Result<QString> zoneOfDepartment(int departmentId);
    // First value of the column starting with the typed text ("" when none).
    fp::Result<QString> typeAhead(const QString& column, const QString& typed);

    QString lastError() const { return m_lastError; }

private:
    bool fail(const QString& sysLog, const QString& shown, const fp::Error& error);
    bool moveUser(const QString& from, const QString& to, const UserLiveCache& live);

    Storage& m_storage;
    QString m_lastError;
};

} // namespace tavo

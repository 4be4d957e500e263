/*
 * Runs the user window's database work through a Storage. Statements come from the search builders
 * or from inline SQL with bound values, and results are mapped into UserPage, UserRecord and
 * Lookup values. Writes go through PostDB, ExecDB, DeleteWhere and DeleteAll. Query failures pass
 * through fail, which writes SYSLOG and keeps the operator text in m_lastError; the write
 * operations clear that text first, so it reflects only the latest call. A save that changes a
 * user's number also renumbers its templates and log rows and, while the live cache is active,
 * reloads its cache entries.
 */
#include "UserStore.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>

#include "FailureText.h"
#include "Helpers.h"
#include "Storage.h"
#include "SysLog.h"
#include "TemplateCache.h"

namespace tavo {

namespace {

// Used both for the list's Issued cell and for the REG_DATE value written on save.
const QString kDateTime = QStringLiteral("yyyy-MM-dd hh:mm:ss");

// Reads a column by name as text; a NULL value gives an empty string.
QString text(const QSqlQuery& q, const char* column) { return q.value(QString::fromLatin1(column)).toString(); }

} // namespace

// Logs the SYSLOG text with the error appended and stores the operator text built from shown and
// the error. It returns false so callers can return its result directly.
bool UserStore::fail(const QString& sysLog, const QString& shown, const fp::Error& error)
{
    WriteSysLog(m_storage, sysLog + failureText(error));
    m_lastError = raisedFailure(shown, error);
    return false;
}

fp::Result<UserPage> UserStore::search(const UserCriteria& criteria, int offset, int count)
{
    QElapsedTimer clock;
    clock.start();
    const Statement statement = userSearchStatement(criteria, offset, count);
    auto rows = m_storage.query(statement);
    // Same thread, so the same connection as the search: FOUND_ROWS counts its rows.
    auto total = rows ? m_storage.query({QStringLiteral("SELECT FOUND_ROWS()"), {}}) : rows;
    if (!rows || !total) {
        // Whichever query failed first supplies the reported error.
        const fp::Error error = rows ? total.error() : rows.error();
        fail(QStringLiteral("User Searching Failed. SQL:") + statement.sql + QStringLiteral(" Error:"),
             QStringLiteral("Searching Failed.\n\r"), error);
        return error;
    }
    UserPage page;
    // An empty FOUND_ROWS result counts as a total of 0.
    page.total = total->next() ? total->value(0).toLongLong() : 0;
    while (rows->next()) {
        const QDateTime issued = rows->value(QStringLiteral("reg_date")).toDateTime();
        // Cells follow kUserListColumns with zn_name appended as the hidden last cell. The user
        // number is padded for display, and an invalid or NULL reg_date gives an empty Issued
        // cell.
        page.rows.push_back({PadUserId(text(*rows, "user_id")), text(*rows, "user_name"), text(*rows, "full_name"),
                             text(*rows, "user_empno"), issued.isValid() ? issued.toString(kDateTime) : QString(),
                             text(*rows, "dep_name"), text(*rows, "sec_name"), text(*rows, "user_valid"),
                             text(*rows, "zone_name"), text(*rows, "user_itpl"), text(*rows, "zn_name")});
    }
    // The elapsed time covers both queries and the row mapping.
    page.elapsedMs = clock.elapsed();
    return page;
}

fp::Result<std::optional<UserRecord>> UserStore::detail(const QString& userId)
{
    auto rows = m_storage.query(userDetailStatement(userId));
    if (!rows)
        return rows.error();
    // No matching row is a success carrying nullopt, distinct from a query error.
    if (!rows->next())
        return std::optional<UserRecord>();
    UserRecord r;
    // Kept as a QVariant so check and save can tell a stored row from a new one by null.
    r.rowId = rows->value(QStringLiteral("ID"));
    r.userId = PadUserId(text(*rows, "USER_ID"));
    r.userName = text(*rows, "USER_NAME");
    r.fullName = text(*rows, "FULL_NAME");
    r.empNo = text(*rows, "USER_EMPNO");
    r.departmentId = rows->value(QStringLiteral("DEP_ID")).toInt();
    r.sectionId = rows->value(QStringLiteral("SEC_ID")).toInt();
    // ZN_ID appears twice (the user's and the department zone's): the user's comes first.
    r.zoneId = rows->value(rows->record().indexOf(QStringLiteral("ZN_ID"))).toInt();
    r.valid = text(*rows, "USER_VALID");
    r.issued = rows->value(QStringLiteral("REG_DATE")).toDateTime();
    r.photo = text(*rows, "USER_PHOTO");
    r.templateCount = rows->value(QStringLiteral("USER_ITPL")).toInt();
    r.departmentName = text(*rows, "DEP_NAME");
    r.sectionName = text(*rows, "SEC_NAME");
    // zone_name is the computed name that follows the DEP_ID '0' rule.
    r.zoneName = text(*rows, "zone_name");
    return std::optional<UserRecord>(r);
}

fp::Result<QString> UserStore::proposeUserId()
{
    // The highest number only, not every row: the proposal stays quick with many users.
    auto rows = m_storage.query({QStringLiteral(" SELECT USER_ID FROM USER ORDER BY USER_ID DESC LIMIT 1"), {}});
    if (!rows)
        return rows.error();
    // No row, or a blank top value, starts numbering at 1. For example, "00041" parses to 41 and
    // gives 42 before padding; a non-numeric value parses as 0 and also gives 1.
    const QString last = rows->next() ? rows->value(0).toString().trimmed() : QString();
    const qint64 next = last.isEmpty() ? 1 : last.toLongLong() + 1;
    return PadUserId(QString::number(next));
}

UserSaveResult UserStore::check(const UserRecord& record)
{
    // Fields are tested in this order and the first missing one is returned. The number counts as
    // missing when it pads to empty.
    if (PadUserId(record.userId.trimmed()).isEmpty())
        return UserSaveResult::MissingUserId;
    if (record.userName.trimmed().isEmpty())
        return UserSaveResult::MissingUserName;
    if (record.valid.trimmed().isEmpty())
        return UserSaveResult::MissingValid;
    Statement same{QStringLiteral("SELECT USER_ID FROM USER WHERE USER_ID=?"), {PadUserId(record.userId.trimmed())}};
    // For a stored row its own ID is excluded, so re-saving a user under its unchanged number is
    // not a duplicate.
    if (!record.rowId.isNull()) {
        same.sql += QStringLiteral(" AND ID <> ?");
        same.values << record.rowId;
    }
    auto rows = m_storage.query(same);
    if (!rows) {
        fail(QStringLiteral("User Save User Failed. ID:") + record.userId + QStringLiteral(" Error:"),
             QStringLiteral("Save User Failed.\n\r"), rows.error());
        return UserSaveResult::Failed;
    }
    // Any row still found means another user already holds the number.
    return rows->next() ? UserSaveResult::UserIdExists : UserSaveResult::Saved;
}

bool UserStore::save(const UserRecord& r, const QString& idAtEditStart, const UserLiveCache& live)
{
    m_lastError.clear();
    const QString number = PadUserId(r.userId.trimmed());
    // The nine columns shared by both statements, in the order both list them; an invalid issued
    // date is bound as NULL.
    const QVariantList fields{number, r.userName.trimmed(), r.fullName, r.empNo, r.departmentId, r.sectionId,
                              r.valid, r.issued.isValid() ? r.issued.toString(kDateTime) : QVariant(), r.photo};
    Statement write;
    if (r.rowId.isNull()) {
        write.sql = QStringLiteral("INSERT INTO USER(USER_ID,USER_NAME,FULL_NAME,USER_EMPNO,DEP_ID,SEC_ID,USER_VALID,"
                                   "REG_DATE,USER_PHOTO,ZN_ID) VALUES (?,?,?,?,?,?,?,?,?,?)");
        write.values = fields;
        // Only a new user also gets ZN_ID, bound as the tenth value.
        write.values << r.zoneId;
    } else {
        // ZN_ID is not written: a user enrolled remotely keeps the zone it was enrolled in.
        write.sql = QStringLiteral("UPDATE USER SET USER_ID=?,USER_NAME=?,FULL_NAME=?,USER_EMPNO=?,DEP_ID=?,SEC_ID=?,"
                                   "USER_VALID=?,REG_DATE=?,USER_PHOTO=? WHERE ID=?");
        write.values = fields;
        // The row's ID binds to WHERE, after the nine fields.
        write.values << r.rowId;
    }
    // PostDB reports its own failure, so m_lastError stays empty on this path.
    if (!m_storage.PostDB(write))
        return false;
    const QString old = PadUserId(idAtEditStart);
    // Nothing is moved for a new user ("0"), an old number that pads to empty, or an unchanged
    // number.
    if (idAtEditStart == QLatin1String("0") || old.isEmpty() || old == number)
        return true;
    return moveUser(old, number, live);
}

bool UserStore::moveUser(const QString& from, const QString& to, const UserLiveCache& live)
{
    // Templates and then log rows are renumbered, and the cache is touched only when both updates
    // succeeded.
    if (!m_storage.ExecDB({QStringLiteral("UPDATE TEMPLATE SET USER_ID=? WHERE USER_ID=?"), {to, from}})
        || !m_storage.ExecDB({QStringLiteral("UPDATE GENERAL_LOG SET USER_ID=? WHERE USER_ID=?"), {to, from}}))
        return false;
    if (!live.active())
        return true;
    // The old number's entries are removed from the cache whatever the zone; the returned count
    // tells whether any were held.
    auto removed = live.cache->remove(from.toInt());
    auto inZone = userBelongsToZone(m_storage, to, live.zoneId);
    // Only a user the cache held (or one of this zone) is carried over: another zone's user stays out.
    if (!inZone) {
        fail(QStringLiteral("User Save User Failed. ID:") + to + QStringLiteral(" Error:"),
             QStringLiteral("Save User Failed.\n\r"), inZone.error());
        return false;
    }
    // Nothing is reloaded when the user is outside this zone and the cache held none of its
    // entries.
    if (!*inZone && !(removed && *removed > 0))
        return true;
    // Reloads the renumbered user's templates into the cache under the new number.
    auto cached = cacheUserTemplates(m_storage, live, to, QStringLiteral("USER AddRegTemplateStrToFPCacheDB Failed. ID:"));
    if (!cached)
        return fail(QStringLiteral("User Save User Failed. ID:") + to + QStringLiteral(" Error:"),
                    QStringLiteral("Save User Failed.\n\r"), cached.error());
    return true;
}

bool UserStore::deleteCurrent(const QString& userId, const UserLiveCache& live, bool manual)
{
    m_lastError.clear();
    const QString number = PadUserId(userId);
    const QString what = manual ? QStringLiteral("ManualDeleteUser") : QStringLiteral("DeleteCurrentRecord");
    // A number that pads to empty is reported as not found without touching any table.
    if (number.isEmpty()) {
        m_lastError = QStringLiteral("No Record Found! ");
        return false;
    }
    // Templates first: a failure then never leaves templates without their user.
    if (!m_storage.DeleteWhere(QStringLiteral("TEMPLATE"), QStringLiteral("USER_ID"), number)
        || !m_storage.DeleteWhere(QStringLiteral("USER"), QStringLiteral("USER_ID"), number)) {
        // Only SYSLOG records this failure; m_lastError stays empty.
        WriteSysLog(m_storage, QStringLiteral("User ") + what + QStringLiteral(" Failed. ID:") + number
                                   + QStringLiteral("Error:StatementError-delete refused"));
        return false;
    }
    // The cache result is ignored because the rows are already deleted.
    if (live.active())
        (void)live.cache->remove(number.toInt());
    return true;
}

bool UserStore::deleteListed(const UserCriteria& criteria, int offset, int count)
{
    m_lastError.clear();
    const Statement page = listedUsersSelection(criteria, offset, count);
    // The page's numbers are read once: deleting the users changes what the selection would list.
    auto numbers = m_storage.query({QStringLiteral("SELECT UID FROM ") + page.sql, page.values});
    if (!numbers)
        return fail(QStringLiteral("User DeleteListedRecord Failed. Error:"), QStringLiteral("DeleteListedRecord Failed.\n\r"),
                    numbers.error());
    QVariantList ids;
    while (numbers->next())
        ids << PadUserId(numbers->value(0).toString());
    if (ids.isEmpty())
        return true;
    // One mark per id, e.g. three ids give "?,?,?". The same marks and ids serve both deletes.
    const QString marks = QStringLiteral("?,").repeated(int(ids.size())).chopped(1);
    // Users are deleted only when the template delete succeeded.
    return m_storage.ExecDB({QStringLiteral("DELETE FROM TEMPLATE WHERE USER_ID IN (") + marks + QLatin1Char(')'), ids})
        && m_storage.ExecDB({QStringLiteral("DELETE FROM USER WHERE USER_ID IN (") + marks + QLatin1Char(')'), ids});
}

bool UserStore::deleteAll()
{
    m_lastError.clear();
    // Templates are deleted only when the user delete succeeded.
    return m_storage.DeleteAll(QStringLiteral("USER")) && m_storage.DeleteAll(QStringLiteral("TEMPLATE"));
}

fp::Result<QList<Lookup>> UserStore::departmentsWithZone()
{
    auto rows = m_storage.query({QStringLiteral("SELECT DEP.DEP_ID, DEP.DEP_NAME ,DEP.ZN_ID, ZN.ZN_NAME\n"
                                                "FROM DEPARTMENT DEP, ZONE ZN WHERE\nDEP.ZN_ID = ZN.ZN_ID ORDER BY DEP.DEP_NAME"),
                                 {}});
    if (!rows)
        return rows.error();
    QList<Lookup> list;
    while (rows->next())
        list.append({rows->value(0).toInt(), rows->value(1).toString(), rows->value(3).toString()});
    return list;
}

fp::Result<QList<Lookup>> UserStore::lookups(const QString& table)
{
    static const QMap<QString, QString> statements{
        {QStringLiteral("DEPARTMENT"), QStringLiteral("SELECT DEP_ID, DEP_NAME FROM DEPARTMENT ORDER BY DEP_NAME")},
        {QStringLiteral("SECTION"), QStringLiteral("SELECT SEC_ID, SEC_NAME FROM SECTION ORDER BY SEC_NAME")},
        {QStringLiteral("ZONE"), QStringLiteral("SELECT ZN_ID, ZN_NAME FROM ZONE ORDER BY ZN_NAME")}};
    // Only the three mapped table names run a query; any other text returns InvalidArgument, so
    // the name itself never reaches SQL.
    if (!statements.contains(table))
        return fp::makeError(fp::ErrorCode::InvalidArgument, "no such lookup");
    auto rows = m_storage.query({statements.value(table), {}});
    if (!rows)
        return rows.error();
    QList<Lookup> list;
    while (rows->next())
        list.append({rows->value(0).toInt(), rows->value(1).toString(), {}});
    return list;
}

fp::Result<QString> UserStore::zoneOfDepartment(int departmentId)
{
    auto rows = m_storage.query({QStringLiteral("SELECT ZN.ZN_NAME FROM DEPARTMENT DEP, ZONE ZN WHERE DEP.ZN_ID = ZN.ZN_ID "
                                                "AND DEP.DEP_ID=? "),
                                 {departmentId}});
    if (!rows)
        return rows.error();
    // An unknown department, or one whose zone has no row, gives "-".
    return rows->next() ? rows->value(0).toString() : QStringLiteral("-");
}

fp::Result<QString> UserStore::typeAhead(const QString& column, const QString& typed)
{
    static const QStringList allowed{QStringLiteral("USER_ID"), QStringLiteral("USER_NAME"), QStringLiteral("USER_EMPNO")};
    // The column name is concatenated into the SQL, so it is checked against this list first.
    if (!allowed.contains(column))
        return fp::makeError(fp::ErrorCode::InvalidArgument, "no such column");
    // Blank input returns an empty result without a query.
    if (typed.trimmed().isEmpty())
        return QString();
    // The first match only: a single typed letter would otherwise fetch most of the table.
    auto rows = m_storage.query({QStringLiteral("select ") + column + QStringLiteral("  from USER where ") + column
                                     + QStringLiteral(" like ? Order By ") + column + QStringLiteral(" LIMIT 1"),
                                 {typed.trimmed() + QLatin1Char('%')}});
    if (!rows)
        return rows.error();
    if (!rows->next())
        return QString();
    const QString first = column == QLatin1String("USER_ID") ? PadUserId(rows->value(0).toString())
                                                             : rows->value(0).toString();
    return first;
}

} // namespace tavo

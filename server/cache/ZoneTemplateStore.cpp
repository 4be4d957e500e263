#include "ZoneTemplateStore.h"

#include "Storage.h"

namespace tavo {
namespace {

// The zone's templates; the zone number is bound twice.
#define ZONE_TEMPLATES                                                                  \
    " from USER US  LEFT JOIN DEPARTMENT DEP ON US.DEP_ID = DEP.DEP_ID , TEMPLATE TPL " \
    " WHERE US.USER_ID=TPL.USER_ID AND US.USER_VALID='Y' AND (DEP.ZN_ID=? OR US.ZN_ID=?)"

// One page of the full load: the client library keeps a result whole in memory, so the zone is read
// a page at a time in template order rather than in one result of every template text.
constexpr char kLoadPage[] = " SELECT US.USER_NAME, TPL.TPL_ID,TPL.USER_ID, TPL.TPL_DATA  " ZONE_TEMPLATES
                             " AND TPL.TPL_ID > ? ORDER BY TPL.TPL_ID LIMIT ?";
constexpr char kLoadCount[] = " SELECT COUNT(*) " ZONE_TEMPLATES;
#undef ZONE_TEMPLATES

// Every template of the zone's valid users who have a template above the watermark: such a user is
// loaded again as a whole, so whatever the cache held for them (the full load, an enrollment that
// added its finger at once) is replaced, never doubled.
constexpr char kRefresh[] =
    " SELECT US.USER_NAME, TPL.TPL_ID, TPL.USER_ID, TPL.TPL_DATA  "
    " from USER US  LEFT JOIN DEPARTMENT DEP ON US.DEP_ID = DEP.DEP_ID , TEMPLATE TPL "
    " WHERE US.USER_ID=TPL.USER_ID AND US.USER_VALID='Y' "
    " AND (DEP.ZN_ID=? OR US.ZN_ID=?) AND TPL.USER_ID IN (SELECT USER_ID FROM TEMPLATE WHERE TPL_ID > ?) "
    " ORDER BY TPL.USER_ID, TPL.TPL_ID";
constexpr char kChangedUsers[] = "SELECT DISTINCT USER_ID FROM TEMPLATE WHERE TPL_ID > ?";
constexpr char kLastTemplate[] = "SELECT COALESCE(MAX(TPL_ID), 0) FROM TEMPLATE";
constexpr char kSetServerDate[] = "UPDATE SERVER SET DATE = ? WHERE SVR_ID=?";
constexpr char kRefreshSetting[] = "SELECT SYS_VALUE FROM SYSSETTING WHERE SYS_ID=8";

} // namespace

fp::Result<qint64> ZoneLoadCount(Storage& storage, const QString& zoneId)
{
    auto count = storage.query({QString::fromLatin1(kLoadCount), {zoneId, zoneId}});
    if (!count)
        return count.error();
    return count->next() ? count->value(0).toLongLong() : 0;
}

fp::Result<QSqlQuery> ZoneTemplatePage(Storage& storage, const QString& zoneId, qint64 afterTemplateId, int limit)
{
    return storage.query({QString::fromLatin1(kLoadPage), {zoneId, zoneId, afterTemplateId, limit}});
}

fp::Result<QSqlQuery> ZoneTemplateRowsAbove(Storage& storage, const QString& zoneId, qint64 fromTemplateId)
{
    return storage.query({QString::fromLatin1(kRefresh), {zoneId, zoneId, fromTemplateId}});
}

fp::Result<QList<int>> UsersWithTemplatesAbove(Storage& storage, qint64 fromTemplateId)
{
    auto rows = storage.query({QString::fromLatin1(kChangedUsers), {fromTemplateId}});
    if (!rows)
        return rows.error();
    QList<int> users;
    while (rows->next())
        users.append(rows->value(0).toInt());
    return users;
}

fp::Result<qint64> LastTemplateId(Storage& storage)
{
    auto last = storage.query({QString::fromLatin1(kLastTemplate), {}});
    if (!last)
        return last.error();
    return last->next() ? last->value(0).toLongLong() : 0;
}

bool StoreServerDate(Storage& storage, const QString& serverId, const QDateTime& when)
{
    return storage.ExecDB(
        {QString::fromLatin1(kSetServerDate), {when.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), serverId}});
}

std::optional<int> RefreshMinutesSetting(Storage& storage)
{
    auto setting = storage.query({QString::fromLatin1(kRefreshSetting), {}});
    if (!setting || !setting->next())
        return std::nullopt;
    bool ok = false;
    const int minutes = setting->value(0).toString().trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return minutes;
}

} // namespace tavo

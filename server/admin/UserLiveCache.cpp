/*
 * Helpers the user and template windows use around the live identification service: formatting a
 * failed step's message, testing whether a user belongs to a zone, and loading one user's stored
 * templates into the engine cache. cacheUserTemplates uses live.cache without a null check, so
 * callers must pass a live whose cache is set.
 */
#include "UserLiveCache.h"

#include <QSqlQuery>

#include "EventLog.h"
#include "FailureText.h"
#include "Helpers.h"
#include "Storage.h"
#include "SysLog.h"
#include "TemplateCache.h"

namespace tavo {

QString raisedFailure(const QString& context, const fp::Error& error)
{
    const QString tail = failureText(error); // "<class>-<message>"
    const int dash = tail.indexOf(QLatin1Char('-'));
    // The text is split at its first dash: "Db-timeout" gives context + "Db error raised, with
    // message : timeout". With no dash, left(-1) and mid(0) both return the whole text.
    return context + tail.left(dash) + QStringLiteral(" error raised, with message : ") + tail.mid(dash + 1);
}

fp::Result<bool> userBelongsToZone(Storage& storage, const QString& userId, const QString& zoneId)
{
    auto rows = storage.query({QStringLiteral("SELECT US.USER_ID FROM USER US LEFT JOIN DEPARTMENT DEP ON US.DEP_ID = DEP.DEP_ID "
                                              "WHERE US.USER_ID=? AND (DEP.ZN_ID=? OR US.ZN_ID=?)"),
                               {userId, zoneId, zoneId}});
    if (!rows)
        return rows.error();
    // The result is true when at least one row matched; an unknown user matches none and gives
    // false.
    return rows->next();
}

fp::Result<int> cacheUserTemplates(Storage& storage, const UserLiveCache& live, const QString& userId,
                                   const QString& sysLogPrefix)
{
    auto rows = storage.query(
        {QStringLiteral("SELECT * FROM TEMPLATE WHERE USER_ID=? ORDER BY TPL_INDEX"), {userId}});
    if (!rows)
        return rows.error();
    const QString padded = PadUserId(userId);
    int refused = 0;
    while (rows->next()) {
        QString text = rows->value(QStringLiteral("TPL_DATA")).toString();
        // An empty TPL_DATA is handed to the cache as "0".
        if (text.isEmpty())
            text = QStringLiteral("0");
        // The cache key is the padded id as an integer; an id that does not parse as a number
        // becomes 0.
        auto added = live.cache->addText(padded.toInt(), text);
        if (added)
            continue;
        // A refused template is counted and logged, and the loop goes on with the rest.
        ++refused;
        WriteSysLog(storage, sysLogPrefix + padded + QStringLiteral(" Error:") + failureText(added.error()));
        if (live.eventLog)
            (void)live.eventLog->WriteEventLog(QStringLiteral("Decode Template Failed ID: ") + padded);
    }
    return refused;
}

} // namespace tavo

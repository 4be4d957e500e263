/*
 * Does the database and cache work of the template window for one user; every user id is padded
 * with PadUserId before use. insert counts the user's templates, asks for the next slot, inserts
 * the row, and then decodes the text and adds it to the live cache when the cache is active and
 * the user is in its zone. replace and remove change the row and then call recache, which drops
 * the user from the cache and re-adds all their templates. lastError is set only for failures
 * worded here; a false return from a Storage write leaves it empty.
 */
#include "TemplateStore.h"

#include <QSqlQuery>

#include "DuplicateFingerCheck.h"
#include "FailureText.h"
#include "Helpers.h"
#include "Storage.h"
#include "SysLog.h"
#include "TemplateCache.h"
#include "UserTemplates.h"

namespace tavo {

QString checkModeLabel(int mode)
{
    switch (mode) {
    case 1: return QStringLiteral("Check In User");
    case 2: return QStringLiteral("Check All");
    default: return QStringLiteral("Off");
    }
}

fp::Result<QString> TemplateStore::userName(const QString& userId)
{
    auto rows = m_storage.query({QStringLiteral("SELECT USER_NAME,USER_ID FROM USER WHERE USER_ID=?"), {PadUserId(userId)}});
    if (!rows)
        return rows.error();
    // Column 0 is USER_NAME by the select order. An unknown user gives an empty name, not an
    // error.
    return rows->next() ? rows->value(0).toString() : QString();
}

fp::Result<QList<TemplateRow>> TemplateStore::templates(const QString& userId)
{
    auto rows = m_storage.query(
        {QStringLiteral("SELECT * FROM TEMPLATE WHERE USER_ID=? ORDER BY TPL_INDEX"), {PadUserId(userId)}});
    if (!rows)
        return rows.error();
    QList<TemplateRow> list;
    while (rows->next())
        list.append({rows->value(QStringLiteral("TPL_ID")).toLongLong(), rows->value(QStringLiteral("TPL_INDEX")).toInt(),
                     rows->value(QStringLiteral("TPL_DATA")).toString(), rows->value(QStringLiteral("DATE")).toDateTime(),
                     rows->value(QStringLiteral("TPL_VALID")).toString()});
    return list;
}

fp::Result<int> TemplateStore::checkMode() { return readDuplicateCheckMode(m_storage); }

bool TemplateStore::insert(const QString& userId, const QString& text, const UserLiveCache& live)
{
    m_lastError.clear();
    const QString padded = PadUserId(userId);
    auto count = UserTemplateCount(m_storage, padded);
    // The slot is only asked for when the count succeeded. Otherwise the count's error is carried
    // into slot, so one test covers both failures.
    auto slot = count ? NextFingerIndex(m_storage, padded) : fp::Result<QString>(count.error());
    if (!slot) {
        m_lastError = raisedFailure(QStringLiteral("Enrollment Failed.\n\r"), slot.error());
        return false;
    }
    // The limit is checked against the stored count: with 10 rows already, nothing is inserted.
    if (*count >= kMaxTemplatesPerUser) {
        m_lastError = QStringLiteral("Only 10 fingerprints per user is allowed !");
        return false;
    }
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    // A failed insert returns false with lastError empty, so the caller adds no text of its own.
    if (!m_storage.ExecDB({QStringLiteral("INSERT INTO TEMPLATE(USER_ID,TPL_INDEX,TPL_DATA,DATE )VALUES (?, ?, ?, ?)"),
                           {padded, slot->toInt(), text, now}}))
        return false;
    if (!live.active())
        return true;
    // A failed zone lookup returns false; a user outside the zone returns true, because the row is
    // stored and the cache is not meant to hold them.
    auto inZone = userBelongsToZone(m_storage, padded, live.zoneId);
    if (!inZone || !*inZone)
        return inZone.ok();
    auto bytes = live.cache->decode(text);
    // The cache key is the padded id as a number. A decode failure is carried into added, so one
    // branch logs both kinds of failure.
    auto added = bytes ? live.cache->addBytes(padded.toInt(), *bytes) : fp::Status(bytes.error());
    if (added)
        return true;
    WriteSysLog(m_storage, QStringLiteral("Template AddRegTemplateToFPCacheDB Failed. ID:") + padded
                               + QStringLiteral(" Error:") + failureText(added.error()));
    m_lastError = raisedFailure(QStringLiteral("AddRegTemplateToFPCacheDB Failed.\n\r"), added.error());
    return false;
}

bool TemplateStore::recache(const QString& userId, const UserLiveCache& live)
{
    if (!live.active())
        return true;
    (void)live.cache->remove(userId.toInt());
    auto inZone = userBelongsToZone(m_storage, userId, live.zoneId);
    if (!inZone || !*inZone)
        return inZone.ok();
    auto refused = cacheUserTemplates(m_storage, live, userId, QStringLiteral("Template AddRegTemplateToFPCacheDB Failed. ID:"));
    // refused counts the templates the cache would not take, and only 0 counts as success.
    // Example: 2 refused gives "... : 2 template(s) refused".
    if (refused && *refused == 0)
        return true;
    m_lastError = refused ? QStringLiteral("AddRegTemplateToFPCacheDB Failed.\n\rEngineError error raised, with message : ")
                                + QString::number(*refused) + QStringLiteral(" template(s) refused")
                          : raisedFailure(QStringLiteral("AddRegTemplateToFPCacheDB Failed.\n\r"), refused.error());
    return false;
}

bool TemplateStore::replace(qint64 tplId, const QString& userId, const QString& text, const UserLiveCache& live)
{
    m_lastError.clear();
    const QString padded = PadUserId(userId);
    // USER_ID is in the WHERE, so a tplId that belongs to another user changes no row.
    if (!m_storage.PostDB({QStringLiteral("UPDATE TEMPLATE SET TPL_DATA=? WHERE TPL_ID=? AND USER_ID=?"), {text, tplId, padded}}))
        return false;
    return recache(padded, live);
}

bool TemplateStore::remove(qint64 tplId, const QString& userId, const UserLiveCache& live)
{
    m_lastError.clear();
    const QString padded = PadUserId(userId);
    // The delete matches on TPL_ID alone; the padded user id is used only for the recache.
    if (!m_storage.DeleteWhere(QStringLiteral("TEMPLATE"), QStringLiteral("TPL_ID"), tplId))
        return false;
    // The user's other fingers go back in at once rather than waiting for the next full load.
    return recache(padded, live);
}

bool TemplateStore::writeCount(const QString& userId, int count)
{
    // The count is written exactly as given.
    return m_storage.ExecDB({QStringLiteral("UPDATE USER SET USER_ITPL=? WHERE USER_ID=?"), {count, PadUserId(userId)}});
}

} // namespace tavo

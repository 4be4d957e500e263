/*
 * Decides a recognised user's access from the database, and falls back to the in-memory access
 * directory whenever one of its two reads fails. The fallback decision carries the database's
 * error message, so callers can tell a live answer from a remembered one.
 */
#include "UserAccess.h"

#include <QSqlQuery>

#include "Helpers.h"
#include "Storage.h"
#include "TimeZoneCheck.h"

namespace tavo {
namespace {

constexpr char kValidUser[] = "SELECT USER_NAME FROM USER WHERE USER_ID=? AND USER_VALID='Y' ";

AccessDecision fromMemory(const AccessDirectory& directory, int userId, const QDateTime& moment, const fp::Error& why)
{
    AccessDecision decision = directory.decide(userId, moment);
    decision.databaseFailure = QString::fromStdString(why.message);
    return decision;
}

} // namespace

AccessDecision CheckUserAccess(Storage& storage, const AccessDirectory& directory, int userId, const QDateTime& moment)
{
    const QString padded = PadUserId(QString::number(userId));
    // A non-positive id, or one that PadUserId turns into an empty string, gets a default decision
    // without any query.
    if (userId <= 0 || padded.isEmpty())
        return {};
    auto user = storage.query({QString::fromLatin1(kValidUser), {userId}});
    // Any failed read discards what was read so far and answers wholly from the directory.
    if (!user)
        return fromMemory(directory, userId, moment, user.error());
    AccessDecision decision;
    if (user->next()) {
        decision.valid = true;
        decision.userName = user->value(0).toString();
    }
    // The time-zone check runs even when USER had no valid row; valid then stays false while
    // allowed still gets the check's answer.
    auto allowed = TimeZoneAllows(storage, padded, moment);
    if (!allowed)
        return fromMemory(directory, userId, moment, allowed.error());
    decision.allowed = *allowed;
    return decision;
}

} // namespace tavo

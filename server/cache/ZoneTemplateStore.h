#pragma once
// The statements of the zone's template cache: the zone's templates for the full load (counted, then
// read page by page), those of the users with a template above a template number for the refresh, the
// highest template number, the server's refresh stamp and the refresh period.
#include <QDateTime>
#include <QList>
#include <QSqlQuery>
#include <QString>

#include <optional>

#include "core/Result.h"

namespace tavo {

class Storage;

// How many templates the full load reads: those of the zone's valid users.
fp::Result<qint64> ZoneLoadCount(Storage& storage, const QString& zoneId);
// Columns USER_ID, TPL_ID, TPL_DATA of at most `limit` templates of the zone's valid users, those
// numbered above `afterTemplateId`, in template order.
fp::Result<QSqlQuery> ZoneTemplatePage(Storage& storage, const QString& zoneId, qint64 afterTemplateId, int limit);
// The same for the zone's valid users who have a template numbered above `fromTemplateId`, in user
// and template order.
fp::Result<QSqlQuery> ZoneTemplateRowsAbove(Storage& storage, const QString& zoneId, qint64 fromTemplateId);
// Every user (of any zone) with a template numbered above `fromTemplateId`.
fp::Result<QList<int>> UsersWithTemplatesAbove(Storage& storage, qint64 fromTemplateId);
// The highest template number, 0 without templates.
fp::Result<qint64> LastTemplateId(Storage& storage);
// SERVER.DATE of the server, as "yyyy-MM-dd hh:mm:ss" text; false when the database refused (reported).
bool StoreServerDate(Storage& storage, const QString& serverId, const QDateTime& when);
// SYSSETTING 8 as a whole number of minutes; nothing when the row is missing, unreadable or not a number.
std::optional<int> RefreshMinutesSetting(Storage& storage);

} // namespace tavo

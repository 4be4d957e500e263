#pragma once
// Housekeeping of the transaction log: rows dated on or before "today minus the retention days"
// (SYSSETTING 7) go; 0 days or no row keeps everything.
#include <QDate>
#include <QString>

#include "core/Result.h"

namespace tavo {

class Storage;

// The last day that is purged, "yyyy-MM-dd"; empty when nothing is to be purged.
QString purgeCutoff(const QString& retentionDays, const QDate& today);

// Deletes the old rows; how many went. An error when the database could not answer.
fp::Result<int> purgeTransactions(Storage& storage, const QDate& today);

} // namespace tavo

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

// One batch of the purge: the rows dated on or before the bound cutoff, by the date index, at most the
// bound count. Short batches keep the row locks short, so that terminals' inserts never wait long.
inline constexpr char kPurgeBatch[] = "DELETE FROM GENERAL_LOG WHERE LOG_DATE <= ? ORDER BY LOG_DATE LIMIT ?";
inline constexpr int kPurgeBatchRows = 5000;

// Deletes the old rows, batch after batch; how many went. An error when the database could not answer
// (the batches before it stay deleted).
fp::Result<int> purgeTransactions(Storage& storage, const QDate& today, int batchRows = kPurgeBatchRows);

} // namespace tavo

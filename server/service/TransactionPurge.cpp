/*
 * Turns the retention setting into a cutoff day, then deletes older transaction log rows in
 * bounded batches until a batch comes back short.
 */
#include "TransactionPurge.h"

#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

#include "Storage.h"

namespace tavo {

QString purgeCutoff(const QString& retentionDays, const QDate& today)
{
    bool ok = false;
    const int days = retentionDays.trimmed().toInt(&ok);
    // Non-numeric, zero or negative retention, or an invalid today, gives the empty cutoff, which
    // purges nothing; "30" gives the day thirty days before today.
    if (!ok || days <= 0 || !today.isValid())
        return {};
    return today.addDays(-days).toString(QStringLiteral("yyyy-MM-dd"));
}

fp::Result<int> purgeTransactions(Storage& storage, const QDate& today, int batchRows)
{
    auto setting = storage.query({QStringLiteral("SELECT SYS_VALUE FROM SYSSETTING WHERE SYS_ID = ?"), {QStringLiteral("7")}});
    if (!setting)
        return setting.error();
    const QString cutoff = purgeCutoff(setting->next() ? setting->value(0).toString() : QString(), today);
    if (cutoff.isEmpty())
        return 0;
    int total = 0;
    for (;;) {
        auto deleted = storage.query({QString::fromLatin1(kPurgeBatch), {cutoff, std::max(batchRows, 1)}});
        if (!deleted)
            return deleted.error();
        const int rows = deleted->numRowsAffected();
        // A driver that cannot report the count gives -1, which adds nothing and, being below
        // batchRows, ends the loop.
        total += std::max(rows, 0);
        if (rows < batchRows)
            return total;
    }
}

} // namespace tavo

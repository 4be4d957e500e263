#include "TransactionPurge.h"

#include <QSqlQuery>
#include <QVariant>

#include "Storage.h"

namespace tavo {

QString purgeCutoff(const QString& retentionDays, const QDate& today)
{
    bool ok = false;
    const int days = retentionDays.trimmed().toInt(&ok);
    if (!ok || days <= 0 || !today.isValid())
        return {};
    return today.addDays(-days).toString(QStringLiteral("yyyy-MM-dd"));
}

fp::Result<int> purgeTransactions(Storage& storage, const QDate& today)
{
    auto setting = storage.query({QStringLiteral("SELECT SYS_VALUE FROM SYSSETTING WHERE SYS_ID = ?"), {QStringLiteral("7")}});
    if (!setting)
        return setting.error();
    const QString cutoff = purgeCutoff(setting->next() ? setting->value(0).toString() : QString(), today);
    if (cutoff.isEmpty())
        return 0;
    auto deleted = storage.query(
        {QStringLiteral("DELETE FROM GENERAL_LOG WHERE DATE(GENERAL_LOG.LOG_DATE) <= ?"), {cutoff}});
    if (!deleted)
        return deleted.error();
    return deleted->numRowsAffected();
}

} // namespace tavo

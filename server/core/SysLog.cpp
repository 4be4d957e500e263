/*
 * Writes one SYSLOG row through Storage::query, binding the message and the time as text; the
 * result only says whether the statement ran.
 */
#include "SysLog.h"

#include <QSqlQuery>

#include "SharedQueries.h"
#include "Storage.h"

namespace tavo {

bool WriteSysLog(Storage& storage, const QString& message, const QDateTime& when)
{
    const QString sql = QString::fromLatin1(kSysLogInsert.data(), static_cast<qsizetype>(kSysLogInsert.size()));
    return storage.query({sql, {message, when.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))}}).ok();
}

} // namespace tavo

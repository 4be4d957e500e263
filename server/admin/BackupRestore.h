#pragma once
// Backup and restore of the whole database with MariaDB's own tools: mariadb-dump in one
// transaction (no locks that stop terminals) piped into gzip, one timestamped file per backup;
// restore feeds such a file to the mariadb client. The password reaches the tools only through an
// owner-only option file that is removed afterwards, never through a command line. A dump that
// cannot be read whole is refused before anything is changed. Blocking: run off the window thread.
#include <QDateTime>
#include <QFileInfo>
#include <QList>
#include <QString>

#include "DbSettings.h"
#include "core/Result.h"

namespace tavo::admin {

inline constexpr char kBackupSuffix[] = ".sql.gz";

// "<database>_yyyyMMdd_HHmmss.sql.gz"
QString backupFileName(const QString& database, const QDateTime& when);

// Writes the dump into folder; the path of the new file.
fp::Result<QString> backupDatabase(const DbSettings& settings, const QString& folder,
                                   const QDateTime& when = QDateTime::currentDateTime());

// The dumps in folder, newest first.
QList<QFileInfo> findBackups(const QString& folder);

// Reads the whole file: a gzip stream that decompresses without error, begins as a dump and ends
// with the dump's completion line.
fp::Status checkBackup(const QString& path);

// Checks the file, then loads it into the settings' database.
fp::Status restoreDatabase(const DbSettings& settings, const QString& path);

} // namespace tavo::admin

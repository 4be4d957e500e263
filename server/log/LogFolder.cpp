/*
 * Picks the log folder in order: a configured folder as given, else the log folder beside the
 * program when it can be written, else the same name under the data folder. Every result has its
 * "." and ".." parts cleaned.
 */
#include "LogFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace tavo {
namespace {

// The folder itself when it exists, else its parent must take a new folder.
bool canHold(const QString& folder)
{
    const QFileInfo info(folder);
    if (info.exists())
        return info.isDir() && info.isWritable();
    const QFileInfo parent(info.absolutePath());
    return parent.isDir() && parent.isWritable();
}

} // namespace

QString resolveLogFolder(const QString& configured, const QString& programDir, const QString& dataDir)
{
    const QString named = configured.trimmed();
    // A blank or "NULL" value counts as none; a named folder is returned without checking that it
    // exists or can be written.
    if (!named.isEmpty() && named != QStringLiteral("NULL"))
        return QDir::cleanPath(named);
    const QString name = QString::fromLatin1(kLogFolderName);
    if (!programDir.isEmpty()) {
        const QString beside = QDir(programDir).filePath(name);
        if (canHold(beside))
            return QDir::cleanPath(beside);
    }
    // The data folder is returned without a writability check, as the last choice.
    return QDir::cleanPath(QDir(dataDir).filePath(name));
}

QString resolveLogFolder(const QString& configured)
{
    // Without a QCoreApplication the program's folder is unknown, so only the data folder is
    // considered.
    const QString programDir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    return resolveLogFolder(configured, programDir, QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

} // namespace tavo

/*
 * Runs the dump, gzip and client tools as child processes joined by pipes, and hands them the
 * connection settings through the temporary option file that optionFile builds. A backup goes into
 * a ".part" file that is renamed to its final name only after both processes exit cleanly. A
 * restore runs checkBackup first, which decompresses the whole file, and only then pipes it into
 * the client. Tool failures become IoError results carrying the tool's standard error, or Qt's
 * process error when that is empty.
 */
#include "BackupRestore.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryFile>

namespace tavo::admin {
namespace {

// In Qt, -1 makes waitForFinished and waitForReadyRead wait with no time limit.
constexpr int kNoTimeout = -1;

fp::Error failure(const QString& text)
{
    return fp::makeError(fp::ErrorCode::IoError, text.toStdString());
}

// Names the tools take as arguments: nothing that could read as an option.
bool plainName(const QString& name)
{
    // Compiled once. At least one letter, digit, underscore or dollar is needed, so "tavo_db"
    // passes while "" and "-x" fail.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_$]+$"));
    return pattern.match(name).hasMatch();
}

// A value for an option file, or nothing when it cannot be written safely (then the tools are not run).
std::optional<QString> optionValue(const QString& value)
{
    // Option files are read line by line, so a line break would end the value and begin another
    // setting; such values are refused.
    if (value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r')))
        return std::nullopt;
    QString escaped = value;
    // Backslashes are doubled before quoting so that a trailing backslash cannot escape the
    // closing quote: a\b becomes "a\\b".
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    if (!escaped.contains(QLatin1Char('"')))
        return QLatin1Char('"') + escaped + QLatin1Char('"');
    // Single quotes are used only when the value holds a double quote, so ab"c becomes 'ab"c'. A
    // value with both kinds of quote yields nothing.
    if (!escaped.contains(QLatin1Char('\'')))
        return QLatin1Char('\'') + escaped + QLatin1Char('\'');
    return std::nullopt;
}

// The client settings in an owner-only temporary file; removed when the object goes.
fp::Result<std::unique_ptr<QTemporaryFile>> optionFile(const DbSettings& s)
{
    auto file = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/tavo-db-XXXXXX.cnf"));
    const auto user = optionValue(s.user);
    const auto password = optionValue(s.password);
    // Checked before open, so rejected settings never create a file.
    if (!user || !password || !plainName(s.name))
        return failure(QStringLiteral("The database settings cannot be handed to the database tools."));
    if (!file->open())
        return failure(QStringLiteral("Cannot write a temporary option file: ") + file->errorString());
    // Restricted to owner read and write before the password is written into it.
    file->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QString text = QStringLiteral("[client]\nuser=%1\npassword=%2\nhost=%3\nport=%4\n")
                             .arg(*user, *password, s.server.trimmed())
                             .arg(s.port);
    file->write(text.toUtf8());
    // Flushed because the tools read the file by its name while it is still open here.
    file->flush();
    return file;
}

QString processError(QProcess& process, const QString& tool)
{
    QString detail = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    if (detail.isEmpty())
        detail = process.error() == QProcess::FailedToStart ? QStringLiteral("cannot be started") : process.errorString();
    return tool + QStringLiteral(": ") + detail;
}

bool finishedWell(QProcess& process)
{
    // A crash and a non-zero exit code both count as failure.
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

QString backupFileName(const QString& database, const QDateTime& when)
{
    // The stamp has one-second resolution, so two backups in the same second share a name, and the
    // later replaces the earlier at the rename below.
    return database + when.toString(QStringLiteral("_yyyyMMdd_HHmmss")) + QLatin1String(kBackupSuffix);
}

fp::Result<QString> backupDatabase(const DbSettings& settings, const QString& folder, const QDateTime& when)
{
    const QDir dir(folder);
    if (folder.trimmed().isEmpty() || !dir.exists())
        return failure(QStringLiteral("The backup folder does not exist: ") + folder);
    auto options = optionFile(settings);
    if (!options)
        return options.error();
    const QString target = dir.absoluteFilePath(backupFileName(settings.name, when));
    // A failed run never leaves a file ending in the backup suffix, so findBackups cannot list a
    // half-written dump.
    const QString partial = target + QStringLiteral(".part");

    QProcess dump;
    QProcess gzip;
    // The dump's output feeds gzip's input, and gzip's output goes straight into the partial file.
    dump.setStandardOutputProcess(&gzip);
    gzip.setStandardOutputFile(partial);
    dump.start(QStringLiteral("mariadb-dump"),
               {QStringLiteral("--defaults-extra-file=") + (*options)->fileName(), QStringLiteral("--single-transaction"),
                QStringLiteral("--quick"), QStringLiteral("--no-tablespaces"), QStringLiteral("--routines"),
                QStringLiteral("--triggers"), QStringLiteral("--hex-blob"), QStringLiteral("--default-character-set=utf8mb4"),
                settings.name});
    // -c writes to standard output (the file set above); -1 picks the fastest compression.
    gzip.start(QStringLiteral("gzip"), {QStringLiteral("-c"), QStringLiteral("-1")});
    const bool dumped = dump.waitForFinished(kNoTimeout) && finishedWell(dump);
    // The dump is waited for first, then gzip's input is closed so that gzip sees the end of its
    // stream and can finish.
    gzip.closeWriteChannel();
    const bool packed = gzip.waitForFinished(kNoTimeout) && finishedWell(gzip);
    if (!dumped || !packed) {
        QFile::remove(partial);
        // The dump's error is reported when it failed; gzip's only when the dump succeeded.
        return failure(!dumped ? processError(dump, QStringLiteral("mariadb-dump")) : processError(gzip, QStringLiteral("gzip")));
    }
    // Any older file of the same name is removed first, because QFile::rename does not overwrite.
    QFile::remove(target);
    if (!QFile::rename(partial, target)) {
        QFile::remove(partial);
        return failure(QStringLiteral("Cannot write ") + target);
    }
    return target;
}

QList<QFileInfo> findBackups(const QString& folder)
{
    QDir dir(folder);
    QList<QFileInfo> found = dir.entryInfoList({QStringLiteral("*") + QLatin1String(kBackupSuffix)}, QDir::Files | QDir::Readable);
    // Newest modification first; equal times fall back to the file name in descending order.
    std::sort(found.begin(), found.end(), [](const QFileInfo& a, const QFileInfo& b) {
        if (a.lastModified() != b.lastModified())
            return a.lastModified() > b.lastModified();
        return a.fileName() > b.fileName();
    });
    return found;
}

fp::Status checkBackup(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable())
        return failure(QStringLiteral("The backup file cannot be read: ") + path);
    QProcess gzip;
    // "--" makes gzip read a path that begins with a dash as a file name.
    gzip.start(QStringLiteral("gzip"), {QStringLiteral("-dc"), QStringLiteral("--"), info.absoluteFilePath()});
    QByteArray head;
    QByteArray tail;
    // Keeps only the first 512 and last 256 decompressed bytes, so memory stays small however
    // large the dump is.
    while (gzip.state() != QProcess::NotRunning || gzip.bytesAvailable() > 0) {
        // Stops only when nothing is buffered, no more data arrives and the process has ended;
        // otherwise the loop keeps reading.
        if (gzip.bytesAvailable() == 0 && !gzip.waitForReadyRead(kNoTimeout) && gzip.state() == QProcess::NotRunning &&
            gzip.bytesAvailable() == 0)
            break;
        const QByteArray chunk = gzip.readAllStandardOutput();
        if (head.size() < 512)
            head += chunk.left(512 - head.size());
        // The tail is joined with the new chunk before it is cut, so a completion line split
        // across two chunks is still found.
        tail = (tail + chunk).right(256);
    }
    gzip.waitForFinished(kNoTimeout);
    if (!finishedWell(gzip))
        return failure(QStringLiteral("The backup file is damaged: ") + processError(gzip, QStringLiteral("gzip")));
    // Newer dump tools put a sandbox-mode comment before the title line.
    const bool dumpHead = head.contains("-- MariaDB dump") || head.contains("-- MySQL dump");
    // The last non-blank line must be the completion line; a dump cut short does not end with it.
    const bool complete = tail.trimmed().split('\n').last().startsWith("-- Dump completed");
    if (!dumpHead || !complete)
        return failure(QStringLiteral("The file is not a complete database backup: ") + path);
    return fp::Ok{};
}

fp::Status restoreDatabase(const DbSettings& settings, const QString& path)
{
    // When the check fails, nothing is started and the database is left untouched.
    if (auto checked = checkBackup(path); !checked)
        return checked;
    auto options = optionFile(settings);
    if (!options)
        return options.error();
    QProcess gzip;
    QProcess client;
    gzip.setStandardOutputProcess(&client);
    gzip.start(QStringLiteral("gzip"), {QStringLiteral("-dc"), QStringLiteral("--"), QFileInfo(path).absoluteFilePath()});
    client.start(QStringLiteral("mariadb"), {QStringLiteral("--defaults-extra-file=") + (*options)->fileName(),
                                             QStringLiteral("--batch"), QStringLiteral("--default-character-set=utf8mb4"),
                                             settings.name});
    // gzip is waited for first; the client's input is then closed so that it finishes after the
    // last statement.
    const bool unpacked = gzip.waitForFinished(kNoTimeout) && finishedWell(gzip);
    client.closeWriteChannel();
    const bool loaded = client.waitForFinished(kNoTimeout) && finishedWell(client);
    // A client that stops on an error breaks the pipe: its own message is the one that explains.
    if (!loaded)
        return failure(processError(client, QStringLiteral("mariadb")));
    // gzip's failure is reported only when the client itself loaded without error.
    if (!unpacked)
        return failure(processError(gzip, QStringLiteral("gzip")));
    return fp::Ok{};
}

} // namespace tavo::admin

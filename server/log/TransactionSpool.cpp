/*
 * Keeps transactions pending in an append-only text file so they outlive a restart. append writes
 * a "T" line of nine tab-separated fields and then adds the transaction to the in-memory list;
 * markWritten appends a "W" line with the id, or empties the file when the last pending one is
 * written; open replays the file into the list, dropping every id that has a W line. The list and
 * the file are shared under one mutex. open has to run before append and markWritten, or the list
 * lacks the rows of earlier runs and emptying the file on the last one would drop those rows.
 */
#include "TransactionSpool.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tavo {
namespace {

// Fields are joined by tabs, so no field may hold one; fitsField refuses any that does.
constexpr char kSeparator = '\t';
// Written in place of a terminal number that is not known yet; a real one is digits only.
constexpr char kUnresolved[] = "?";

fp::Error ioError(const QString& what, const QString& path, int code)
{
    return fp::makeError(fp::ErrorCode::IoError,
                         (what + QStringLiteral(" ") + path + QStringLiteral(": ")).toStdString() + std::strerror(code));
}

// A tab or line break would split the record, and a field equal to the unknown-terminal marker
// would read back as no terminal.
bool fitsField(const QString& value)
{
    return !value.contains(QLatin1Char(kSeparator)) && !value.contains(QLatin1Char('\n'))
           && !value.contains(QLatin1Char('\r')) && value != QLatin1String(kUnresolved);
}

QByteArray encode(const SpooledTransaction& t)
{
    // Field order: kind, id, user, peer address, terminal, server, date, time, in-doubt flag;
    // decode reads them back by these positions.
    const QStringList fields{QStringLiteral("T"), t.id, t.userId, t.peerIp,
                             t.devId ? *t.devId : QString::fromLatin1(kUnresolved), t.serverId, t.date, t.time,
                             t.inDoubt ? QStringLiteral("1") : QStringLiteral("0")};
    // The trailing break marks a complete record, which is how open tells it from one cut off by a
    // crash.
    return fields.join(QLatin1Char(kSeparator)).toUtf8() + '\n';
}

std::optional<SpooledTransaction> decode(const QStringList& fields)
{
    // Only the id and the user number must be non-empty; the other text fields may be empty.
    if (fields.size() != 9 || fields[1].isEmpty() || fields[2].isEmpty())
        return std::nullopt;
    if (fields[8] != QStringLiteral("0") && fields[8] != QStringLiteral("1"))
        return std::nullopt;
    SpooledTransaction t;
    t.id = fields[1];
    t.userId = fields[2];
    t.peerIp = fields[3];
    // The marker means no terminal number yet, so devId stays unset.
    if (fields[4] != QLatin1String(kUnresolved))
        t.devId = fields[4];
    t.serverId = fields[5];
    t.date = fields[6];
    t.time = fields[7];
    t.inDoubt = fields[8] == QStringLiteral("1");
    return t;
}

} // namespace

TransactionSpool::TransactionSpool(QString path) : m_path(std::move(path)) {}

QString TransactionSpool::defaultPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("transactions.spool"));
}

QString TransactionSpool::newId()
{
    // A UUID without braces holds only hex digits and hyphens, so it always passes fitsField.
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

fp::Status TransactionSpool::open()
{
    std::lock_guard lock(m_mutex);
    // State is cleared first, so a second open reads the file again instead of doubling the list.
    m_pending.clear();
    m_unreadable = 0;
    QFile file(m_path);
    // A missing file means nothing is pending, not an error.
    if (!file.exists())
        return fp::Ok{};
    if (!file.open(QIODevice::ReadOnly))
        return fp::makeError(fp::ErrorCode::IoError, ("cannot read " + m_path + ": " + file.errorString()).toStdString());
    QByteArray content = file.readAll();
    file.close();

    // A crash in the middle of an append leaves a line without its break: it never counted (the
    // caller was not told it was kept), and appending after it would spoil the next line.
    const qsizetype lastBreak = content.lastIndexOf('\n');
    // With no break at all lastIndexOf gives -1 and whole is 0. Example: 30 bytes whose last break
    // is at index 20 gives whole 21, and the 9 bytes after it are dropped.
    const qsizetype whole = lastBreak + 1;
    if (whole < content.size()) {
        ++m_unreadable;
        // The file itself is cut back, not only the copy in memory, so the next append starts on a
        // fresh line.
        if (::truncate(QFile::encodeName(m_path).constData(), static_cast<off_t>(whole)) != 0)
            return ioError(QStringLiteral("cannot repair"), m_path, errno);
        content.truncate(whole);
    }

    // split leaves an empty piece after the final break; the loop skips it.
    const QList<QByteArray> lines = content.split('\n');
    for (const QByteArray& raw : lines) {
        if (raw.isEmpty())
            continue;
        const QStringList fields = QString::fromUtf8(raw).split(QLatin1Char(kSeparator));
        // A W line removes every pending entry with its id, so it must come after its T line, as
        // append and markWritten write them; a W matching nothing counts as unreadable.
        if (fields.size() == 2 && fields[0] == QStringLiteral("W")) {
            const qsizetype before = m_pending.size();
            m_pending.removeIf([&](const SpooledTransaction& t) { return t.id == fields[1]; });
            if (m_pending.size() == before)
                ++m_unreadable;
            continue;
        }
        // A line of any other kind, or a T line decode refuses, is counted and skipped; it never
        // makes open fail.
        if (fields[0] == QStringLiteral("T")) {
            if (auto t = decode(fields)) {
                m_pending.append(*t);
                continue;
            }
        }
        ++m_unreadable;
    }
    return fp::Ok{};
}

fp::Status TransactionSpool::appendLine(const QByteArray& line)
{
    const QFileInfo info(m_path);
    // Whether the file exists is noted before open, since O_CREAT makes it exist afterwards.
    const bool created = !info.exists();
    if (created && !QDir().mkpath(info.absolutePath()))
        return ioError(QStringLiteral("cannot create the folder of"), m_path, errno ? errno : EACCES);
    // Mode 0600 lets only the owner read or write a newly created spool.
    const int fd = ::open(QFile::encodeName(m_path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return ioError(QStringLiteral("cannot open"), m_path, errno);
    qsizetype written = 0;
    int failure = 0;
    // The loop retries on EINTR and resumes after a short write, stopping at the first other
    // error.
    while (written < line.size() && failure == 0) {
        const ssize_t n = ::write(fd, line.constData() + written, static_cast<size_t>(line.size() - written));
        if (n < 0 && errno != EINTR)
            failure = errno;
        else if (n > 0)
            written += n;
    }
    // fsync runs before success is reported, so a transaction the caller hears is kept is on disk;
    // it is skipped after a write error.
    if (failure == 0 && ::fsync(fd) != 0)
        failure = errno;
    if (::close(fd) != 0 && failure == 0)
        failure = errno;
    if (failure != 0)
        return ioError(QStringLiteral("cannot write"), m_path, failure);
    if (created) {
        // The new file's name must survive a power cut as well as its content.
        const int dir = ::open(QFile::encodeName(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // A failure to sync the folder is ignored; the record itself was already synced.
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
    }
    return fp::Ok{};
}

fp::Status TransactionSpool::truncate()
{
    // Opened without O_CREAT, so a missing file is an error rather than created empty.
    const int fd = ::open(QFile::encodeName(m_path).constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return ioError(QStringLiteral("cannot open"), m_path, errno);
    int failure = 0;
    // The emptied file is synced before success is reported; a close error is not checked here.
    if (::ftruncate(fd, 0) != 0 || ::fsync(fd) != 0)
        failure = errno;
    ::close(fd);
    if (failure != 0)
        return ioError(QStringLiteral("cannot empty"), m_path, failure);
    return fp::Ok{};
}

fp::Status TransactionSpool::append(const SpooledTransaction& transaction)
{
    // Fields are checked before the lock and before the file is touched, so a refused transaction
    // leaves no trace.
    for (const QString& field : {transaction.id, transaction.userId, transaction.peerIp, transaction.serverId,
                                 transaction.date, transaction.time}) {
        if (!fitsField(field))
            return fp::makeError(fp::ErrorCode::InvalidArgument, "a transaction field holds a separator");
    }
    // An empty id would be refused by decode on the next open; devId is checked only when set,
    // since unset is written as the marker.
    if (transaction.id.isEmpty() || (transaction.devId && !fitsField(*transaction.devId)))
        return fp::makeError(fp::ErrorCode::InvalidArgument, "unusable transaction id or terminal number");
    std::lock_guard lock(m_mutex);
    // The file is written before the list, so memory never holds a transaction the file lacks.
    if (auto status = appendLine(encode(transaction)); !status)
        return status;
    m_pending.append(transaction);
    return fp::Ok{};
}

fp::Status TransactionSpool::markWritten(const QString& id)
{
    std::lock_guard lock(m_mutex);
    const auto found = std::find_if(m_pending.cbegin(), m_pending.cend(), [&](const SpooledTransaction& t) { return t.id == id; });
    if (found == m_pending.cend())
        return fp::makeError(fp::ErrorCode::NotFound, "no pending transaction " + id.toStdString());
    // On disk first: a row that counts as written in memory but not in the file would be tried again
    // after a restart, and one that the file forgot would be lost.
    const bool last = m_pending.size() == 1;
    if (auto status = last ? truncate() : appendLine(QByteArray("W") + kSeparator + id.toUtf8() + '\n'); !status)
        return status;
    // found is still valid here because the lock has been held since the search.
    m_pending.erase(found);
    return fp::Ok{};
}

QList<SpooledTransaction> TransactionSpool::pending() const
{
    std::lock_guard lock(m_mutex);
    // Returned by value, so the caller can walk the list while other threads append or mark.
    return m_pending;
}

bool TransactionSpool::hasPending() const
{
    std::lock_guard lock(m_mutex);
    return !m_pending.isEmpty();
}

} // namespace tavo

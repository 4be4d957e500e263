/*
 * Appends one log line per call to its day's file: the bytes and the path are prepared before the
 * lock, then under the lock the folder is made, the file opened for appending, written and closed.
 * Each failure becomes an IoError naming the step, the path and the system's text for the error
 * code.
 */
#include "DayFile.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "LogLine.h"

namespace tavo {
namespace {

fp::Error fileError(const QString& what, const QString& path, int code)
{
    return fp::makeError(fp::ErrorCode::IoError,
                         (what + QStringLiteral(" ") + path + QStringLiteral(": ")).toStdString() + std::strerror(code));
}

} // namespace

DayFile::DayFile(QString folder) : m_folder(std::move(folder)) {}

QString DayFile::pathFor(const QDate& day) const
{
    return QDir(m_folder).filePath(dayFileName(day));
}

fp::Status DayFile::append(const QDate& day, const QString& line)
{
    const QByteArray bytes = (line + QLatin1Char('\n')).toUtf8();
    const QString path = pathFor(day);
    const QByteArray nativePath = QFile::encodeName(path);

    std::lock_guard lock(m_mutex);
    // mkpath can fail with errno still 0; EACCES is reported then, so the message always carries a
    // reason.
    if (!QDir().mkpath(m_folder))
        return fileError(QStringLiteral("cannot create the folder"), m_folder, errno ? errno : EACCES);
    const int fd = ::open(nativePath.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return fileError(QStringLiteral("cannot open"), path, errno);
    qsizetype written = 0;
    int failure = 0;
    // A write interrupted by a signal is retried, and a short write goes on from the byte where it
    // stopped.
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, static_cast<size_t>(bytes.size() - written));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            failure = errno;
            break;
        }
        written += n;
    }
    // The file is closed even after a failed write; a close error is reported only when no write
    // error came first.
    if (::close(fd) != 0 && failure == 0)
        failure = errno;
    if (failure != 0)
        return fileError(QStringLiteral("cannot write"), path, failure);
    return fp::Ok{};
}

} // namespace tavo

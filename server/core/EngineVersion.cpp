/*
 * Finds the engine library and pulls its version text out of the file's bytes by searching for a
 * fixed tag.
 */
#include "EngineVersion.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace tavo {
namespace {

constexpr qsizetype kMaxVersionLength = 64;
// The whole file is read into memory, so files over 256 MiB are refused and give the empty
// version, just like a file without the tag.
constexpr qint64 kMaxLibrarySize = 256LL * 1024 * 1024;

} // namespace

QString EngineVersion(const QString& libraryPath)
{
    QFile file(libraryPath);
    if (!file.exists())
        return QStringLiteral("-");
    if (file.size() > kMaxLibrarySize || !file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    const QByteArray tag(kEngineVersionTag);
    const qsizetype at = bytes.indexOf(tag);
    if (at < 0)
        return {};
    const qsizetype start = at + tag.size();
    qsizetype end = start;
    // The version ends at the first byte outside printable ASCII (such as the NUL), at the end of
    // the file, or after 64 characters.
    while (end < bytes.size() && end - start < kMaxVersionLength && bytes[end] >= 0x20 && bytes[end] < 0x7f)
        ++end;
    return QString::fromLatin1(bytes.mid(start, end - start));
}

QString defaultEngineLibraryPath()
{
    const QString besideProgram = QCoreApplication::applicationDirPath() + QStringLiteral("/libfpengine.so");
    if (QFileInfo::exists(besideProgram))
        return besideProgram;
    // Otherwise the install folder is used; a build-tree library is chosen only when the installed
    // one is absent and the build-tree one exists.
    const QString installed = QStringLiteral(TAVO_INSTALL_LIBDIR "/libfpengine.so");
#ifdef TAVO_BUILD_ENGINE_LIBRARY
    if (!QFileInfo::exists(installed) && QFileInfo::exists(QStringLiteral(TAVO_BUILD_ENGINE_LIBRARY)))
        return QStringLiteral(TAVO_BUILD_ENGINE_LIBRARY);
#endif
    return installed;
}

} // namespace tavo

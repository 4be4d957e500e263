/*
 * Keeps named values in one INI file per section inside a per-user folder. RegOpen must succeed
 * first: it checks the key name, creates the folder owner-only and marks the store open. While the
 * store is closed, RegRead gives the default and RegWrite refuses. Section and value names are
 * limited to letters, digits and underscores, so none can contain a path separator or a dot. Each
 * write creates the file owner-only first and resets its permissions after QSettings rewrites it.
 */
#include "SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavo {
namespace {

constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

bool isSafeName(const QString& name)
{
    // Anchored at both ends, so an empty name, or one holding '/', '.' or a blank, does not match.
    static const QRegularExpression safe(QStringLiteral("^[A-Za-z0-9_]+$"));
    return safe.match(name).hasMatch();
}

// Creates the file owner-only before QSettings ever writes it, so it is never readable by others,
// not even for the moment between creation and a later chmod.
bool ensureOwnerOnlyFile(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    // The 0600 mode of O_CREAT applies only to a new file; the fchmod below also narrows an
    // existing one. O_CLOEXEC keeps the descriptor out of child processes.
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return false;
    const bool ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;
    ::close(fd);
    return ok;
}

fp::Error ioError(const QString& what)
{
    return fp::makeError(fp::ErrorCode::IoError, what.toStdString());
}

} // namespace

// An empty folder argument selects defaultFolder(); any other path is used as given.
SettingsStore::SettingsStore(QString folder) : m_folder(folder.isEmpty() ? defaultFolder() : std::move(folder)) {}

SettingsStore::~SettingsStore() = default;

QString SettingsStore::defaultFolder()
{
    // GenericConfigLocation honours $XDG_CONFIG_HOME and falls back to ~/.config.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/TAVO");
}

fp::Status SettingsStore::RegOpen(const QString& key)
{
    if (!isSafeName(key))
        return fp::makeError(fp::ErrorCode::InvalidArgument, "unusable settings key name");
    if (!QDir().mkpath(m_folder))
        return ioError(QStringLiteral("cannot create settings folder %1").arg(m_folder));
    // Owner read, write and search (0700), so others cannot list the section files.
    QFile::setPermissions(m_folder, kOwnerOnly | QFile::ExeOwner);
    m_key = key;
    m_open = true;
    return fp::Ok{};
}

void SettingsStore::RegClose()
{
    m_open = false;
    m_key.clear();
}

QString SettingsStore::sectionFile(const QString& section) const
{
    if (!isSafeName(section))
        return {};
    return m_folder + QLatin1Char('/') + section + QStringLiteral(".ini");
}

QString SettingsStore::RegRead(const QString& section, const QString& name, const QString& defaultValue)
{
    const QString file = sectionFile(section);
    // A closed store, an unusable section or name, or a missing file all give the default rather
    // than an error, and a read never creates a file.
    if (!m_open || file.isEmpty() || !isSafeName(name) || !QFile::exists(file))
        return defaultValue;
    QSettings settings(file, QSettings::IniFormat);
    const QVariant value = settings.value(name);
    return value.isValid() ? value.toString() : defaultValue;
}

fp::Status SettingsStore::RegWrite(const QString& section, const QString& name, const QString& value)
{
    const QString file = sectionFile(section);
    if (!m_open)
        return fp::makeError(fp::ErrorCode::InvalidArgument, "settings store not opened");
    if (file.isEmpty() || !isSafeName(name))
        return fp::makeError(fp::ErrorCode::InvalidArgument, "unusable settings name");
    if (!ensureOwnerOnlyFile(file))
        return ioError(QStringLiteral("cannot create settings file %1").arg(file));
    QSettings settings(file, QSettings::IniFormat);
    // QSettings holds the change in memory until writeBack syncs it to the file.
    settings.setValue(name, value);
    return writeBack(settings, file);
}

fp::Status SettingsStore::RegDelete(const QString& section, const QString& name)
{
    const QString file = sectionFile(section);
    if (file.isEmpty() || !isSafeName(name))
        return fp::makeError(fp::ErrorCode::InvalidArgument, "unusable settings name");
    // Deleting from a section that has no file is a success with nothing to do.
    if (!QFile::exists(file))
        return fp::Ok{};
    QSettings settings(file, QSettings::IniFormat);
    settings.remove(name);
    return writeBack(settings, file);
}

fp::Status SettingsStore::writeBack(QSettings& settings, const QString& file)
{
    // sync writes the file and sets status(). The permissions are reset before the status is
    // checked, so they are applied even when the write reports an error.
    settings.sync();
    // QSettings replaces the file through a temporary one; make sure the result is owner-only.
    QFile::setPermissions(file, kOwnerOnly);
    if (settings.status() != QSettings::NoError)
        return ioError(QStringLiteral("cannot write settings file %1").arg(file));
    return fp::Ok{};
}

} // namespace tavo

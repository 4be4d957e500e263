/*
 * Stores class registrations in one INI file, opening a fresh QSettings for each call so every
 * method reads or writes the file directly. registerClass writes a CLSID group with the library
 * path and the class's attributes, plus ProgID and TypeLib entries outside it. unregisterClass
 * reads the class's ProgID and TypeLib links first, then removes all three. A host resolves a
 * ProgID with clsidOf, then the class id with find.
 */
#include "component/ComponentRegistry.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace zent::component {
namespace {

// Class ids are upper-cased so "{e9a5...}" and "{E9A5...}" reach the same group; ProgIDs are used
// as given.
QString classGroup(const QString& clsid)
{
    return QStringLiteral("CLSID/") + clsid.toUpper();
}

QString progIdGroup(const QString& progId)
{
    return QStringLiteral("ProgID/") + progId;
}

} // namespace

ComponentRegistry::ComponentRegistry(QString folder)
{
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/ComponentRegistry");
    m_file = folder + QStringLiteral("/classes.ini");
}

bool ComponentRegistry::registerClass(const ClassEntry& e)
{
    // A failed mkpath returns false before anything is written.
    if (!QDir().mkpath(QFileInfo(m_file).absolutePath()))
        return false;
    QSettings s(m_file, QSettings::IniFormat);
    s.beginGroup(classGroup(e.clsid));
    s.setValue(QStringLiteral("Description"), e.description);
    s.setValue(QStringLiteral("InprocServer32"), e.library);
    s.setValue(QStringLiteral("ThreadingModel"), e.threadingModel);
    s.setValue(QStringLiteral("ProgID"), e.progId);
    s.setValue(QStringLiteral("Version"), e.version);
    s.setValue(QStringLiteral("TypeLib"), e.typeLib);
    s.setValue(QStringLiteral("MiscStatus"), e.miscStatus);
    // Stored as "library, index", for example "/opt/x/libzent.so, 1" with the default
    // toolboxBitmap; find never reads this key back, so a found entry keeps toolboxBitmap at 1.
    s.setValue(QStringLiteral("ToolboxBitmap32"), QStringLiteral("%1, %2").arg(e.library).arg(e.toolboxBitmap));
    s.setValue(QStringLiteral("Control"), e.control);
    s.setValue(QStringLiteral("Programmable"), e.programmable);
    s.endGroup();
    // After endGroup, these full key paths land at the top level of the file.
    s.setValue(progIdGroup(e.progId) + QStringLiteral("/CLSID"), e.clsid.toUpper());
    s.setValue(progIdGroup(e.progId) + QStringLiteral("/Description"), e.description);
    s.setValue(QStringLiteral("TypeLib/") + e.typeLib.toUpper() + QStringLiteral("/Version"), e.version);
    s.setValue(QStringLiteral("TypeLib/") + e.typeLib.toUpper() + QStringLiteral("/Path"), e.library);
    s.sync();
    return s.status() == QSettings::NoError;
}

bool ComponentRegistry::unregisterClass(const QString& clsid)
{
    QSettings s(m_file, QSettings::IniFormat);
    const QString group = classGroup(clsid);
    // ProgID and TypeLib must be read before remove(group) deletes them. An unknown clsid removes
    // nothing and still returns true when the file is writable.
    const QString progId = s.value(group + QStringLiteral("/ProgID")).toString();
    const QString typeLib = s.value(group + QStringLiteral("/TypeLib")).toString();
    s.remove(group);
    if (!progId.isEmpty())
        s.remove(progIdGroup(progId));
    if (!typeLib.isEmpty())
        s.remove(QStringLiteral("TypeLib/") + typeLib.toUpper());
    s.sync();
    return s.status() == QSettings::NoError;
}

std::optional<ClassEntry> ComponentRegistry::find(const QString& clsid) const
{
    QSettings s(m_file, QSettings::IniFormat);
    s.beginGroup(classGroup(clsid));
    // InprocServer32 marks a registered class; without it the class counts as absent even if other
    // keys remain.
    if (!s.contains(QStringLiteral("InprocServer32")))
        return std::nullopt;
    ClassEntry e;
    e.clsid = clsid.toUpper();
    e.description = s.value(QStringLiteral("Description")).toString();
    e.library = s.value(QStringLiteral("InprocServer32")).toString();
    e.threadingModel = s.value(QStringLiteral("ThreadingModel")).toString();
    e.progId = s.value(QStringLiteral("ProgID")).toString();
    e.version = s.value(QStringLiteral("Version")).toString();
    e.typeLib = s.value(QStringLiteral("TypeLib")).toString();
    e.miscStatus = s.value(QStringLiteral("MiscStatus")).toInt();
    e.control = s.value(QStringLiteral("Control")).toBool();
    e.programmable = s.value(QStringLiteral("Programmable")).toBool();
    return e;
}

QString ComponentRegistry::clsidOf(const QString& progId) const
{
    QSettings s(m_file, QSettings::IniFormat);
    // The id comes back upper-cased as registerClass stored it, or empty for an unknown ProgID.
    return s.value(progIdGroup(progId) + QStringLiteral("/CLSID")).toString();
}

} // namespace zent::component

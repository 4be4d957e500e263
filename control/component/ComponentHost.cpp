/*
 * Loads component libraries with dlopen and reaches them through their exported C functions.
 * create resolves a name, or a class id starting with a brace, through a ComponentRegistry read
 * from the registry folder, loads that entry's library and asks its DllGetClassObject for a
 * factory that builds the object. registerLibrary and unregisterLibrary call the matching export
 * of a given library. Each failure path records a message in m_error and returns null or a nonzero
 * code; a successful create clears it.
 */
#include "component/ComponentHost.h"

#include <QObject>

#include <dlfcn.h>

#include "component/ClassFactory.h"
#include "component/ComponentRegistry.h"

namespace zent::component {
namespace {
constexpr long kFail = static_cast<long>(0x80004005u);
constexpr long kClassNotRegistered = static_cast<long>(0x80040154u);
} // namespace

ComponentHost::ComponentHost(QString registryFolder)
    : m_registryFolder(std::move(registryFolder))
{
}

QObject* ComponentHost::create(const QString& name, QWidget* parent)
{
    ComponentRegistry registry(m_registryFolder);
    // Any other name is looked up in the registry, and an empty result counts as unregistered.
    const QString clsid = name.startsWith(QLatin1Char('{')) ? name : registry.clsidOf(name);
    const auto entry = clsid.isEmpty() ? std::nullopt : registry.find(clsid);
    if (!entry) {
        m_error = QStringLiteral("class not registered: %1").arg(name);
        return nullptr;
    }
    // RTLD_NOW resolves every symbol at load, so a missing one fails here rather than on first
    // call; RTLD_LOCAL keeps this library's symbols out of later loads.
    void* library = ::dlopen(entry->library.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        m_error = QStringLiteral("cannot load %1: %2").arg(entry->library, QString::fromLocal8Bit(::dlerror()));
        return nullptr;
    }
    auto getClassObject = reinterpret_cast<DllGetClassObjectFn>(::dlsym(library, "DllGetClassObject"));
    ClassFactory* factory = nullptr;
    // The factory is used only when the export exists, returns 0 and hands back a non-null
    // pointer.
    if (!getClassObject || getClassObject(entry->clsid.toLatin1().constData(), &factory) != 0 || !factory) {
        m_error = QStringLiteral("%1 has no class factory for %2").arg(entry->library, entry->clsid);
        return nullptr;
    }
    QObject* object = nullptr;
    const long hr = factory->CreateInstance(parent, &object);
    if (hr != 0 || !object) {
        // The result is shown as eight hex digits, zero padded.
        m_error = QStringLiteral("CreateInstance failed: 0x%1").arg(static_cast<unsigned long>(hr), 8, 16, QLatin1Char('0'));
        return nullptr;
    }
    m_error.clear();
    return object;
}

long ComponentHost::callExport(const QString& libraryPath, const char* name)
{
    void* library = ::dlopen(libraryPath.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        m_error = QString::fromLocal8Bit(::dlerror());
        return kClassNotRegistered;
    }
    // Both register exports take no arguments and return long, so one pointer type serves either.
    auto fn = reinterpret_cast<DllRegisterServerFn>(::dlsym(library, name));
    if (!fn) {
        m_error = QStringLiteral("%1 does not export %2").arg(libraryPath, QLatin1String(name));
        return kFail;
    }
    // The export's own return value goes back to the caller unchanged.
    return fn();
}

long ComponentHost::registerLibrary(const QString& libraryPath)
{
    return callExport(libraryPath, "DllRegisterServer");
}

long ComponentHost::unregisterLibrary(const QString& libraryPath)
{
    return callExport(libraryPath, "DllUnregisterServer");
}

} // namespace zent::component

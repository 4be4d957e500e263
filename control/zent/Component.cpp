// The library's component exports: the class factory of ZentMain, the unload check, and the
// registration of the class in the user's component registry.
#include <QFileInfo>
#include <QWidget>

#include <atomic>
#include <mutex>

#include <dlfcn.h>

#include "component/ClassFactory.h"
#include "component/ComponentRegistry.h"
#include "lang/Language.h"
#include "zent/ComponentObjects.h"
#include "zent/DispatchTable.h"
#include "zent/ZentMain.h"

#define ZENT_EXPORT extern "C" __attribute__((visibility("default")))

namespace zent {
namespace {

// Live ZentMain objects and server locks; DllCanUnloadNow allows unloading only when both are
// zero.
std::atomic<int> g_objects{0};
std::atomic<int> g_locks{0};

class ZentMainFactory final : public component::ClassFactory {
public:
    // Creates a ZentMain under the given parent and hands it out through object; a null
    // out-pointer fails without creating anything.
    long CreateInstance(QWidget* parent, QObject** object) override
    {
        if (!object)
            return kFail;
        *object = new ZentMain(parent);
        return kOk;
    }
    long LockServer(bool lock) override
    {
        // Each LockServer(true) must be matched by a LockServer(false) before unloading is
        // allowed.
        g_locks += lock ? 1 : -1;
        return kOk;
    }
};

ZentMainFactory g_factory;

QString libraryPath()
{
    Dl_info info{};
    // dladdr on a function of this library gives the file it was loaded from, so the registered
    // path names this shared object and not the host program.
    if (dladdr(reinterpret_cast<const void*>(&libraryPath), &info) && info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteFilePath();
    return {};
}

} // namespace

void objectCreated()
{
    ++g_objects;
}

void objectDestroyed()
{
    --g_objects;
}

int liveObjects()
{
    return g_objects;
}

void libraryLoaded()
{
    static std::once_flag once;
    // call_once loads the system locale's language on the first factory request only, even when
    // several threads ask at once.
    std::call_once(once, [] { Language::instance().LoadLanguageByLocale(Language::systemLocaleId()); });
}

} // namespace zent

ZENT_EXPORT long DllGetClassObject(const char* clsid, zent::component::ClassFactory** factory)
{
    if (!factory)
        return zent::kFail;
    *factory = nullptr;
    // The class id is compared case-insensitively; a null or different id gives
    // kClassNotAvailable.
    if (!clsid || QString::fromLatin1(clsid).compare(QLatin1String(zent::kZentMainClsid), Qt::CaseInsensitive) != 0)
        return zent::kClassNotAvailable;
    zent::libraryLoaded();
    *factory = &zent::g_factory;
    return zent::kOk;
}

ZENT_EXPORT long DllCanUnloadNow()
{
    return zent::g_objects == 0 && zent::g_locks == 0 ? zent::kOk : zent::kFalse;
}

ZENT_EXPORT long DllRegisterServer()
{
    zent::component::ClassEntry entry;
    entry.clsid = QString::fromLatin1(zent::kZentMainClsid);
    entry.progId = QString::fromLatin1(zent::kZentMainProgId);
    entry.description = QStringLiteral("ZentMain Control");
    entry.library = zent::libraryPath();
    entry.threadingModel = QStringLiteral("Apartment");
    entry.version = QStringLiteral("1.0");
    entry.typeLib = QString::fromLatin1(zent::kZentLibraryId);
    entry.miscStatus = 0x12000; // simple frame, acts like a label
    entry.toolboxBitmap = 1;
    // Registration fails when the library path could not be found.
    if (entry.library.isEmpty())
        return zent::kFail;
    return zent::component::ComponentRegistry().registerClass(entry) ? zent::kOk : zent::kFail;
}

ZENT_EXPORT long DllUnregisterServer()
{
    // Removes only the entry keyed by the ZentMain class id.
    return zent::component::ComponentRegistry().unregisterClass(QString::fromLatin1(zent::kZentMainClsid)) ? zent::kOk
                                                                                                          : zent::kFail;
}

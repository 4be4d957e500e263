#pragma once
// The host side of the component layer: creates an object by ProgID or class id through the per-user
// registry (the library is loaded in process and stays loaded), and registers or unregisters a
// library by calling its exported functions.
#include <QString>

class QObject;
class QWidget;

namespace zent::component {

class ComponentHost {
public:
    // registryFolder: empty = the user's registry.
    explicit ComponentHost(QString registryFolder = {});

    // name: a ProgID ("Zent.ZentMain") or a class id ("{...}"). Null with error() set on failure.
    QObject* create(const QString& name, QWidget* parent = nullptr);
    // Calls DllRegisterServer / DllUnregisterServer of a library file; the result code.
    long registerLibrary(const QString& libraryPath);
    long unregisterLibrary(const QString& libraryPath);
    QString error() const { return m_error; }

private:
    long callExport(const QString& libraryPath, const char* name);

    QString m_registryFolder;
    QString m_error;
};

} // namespace zent::component

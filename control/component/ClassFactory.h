#pragma once
// What a component library's DllGetClassObject hands out: the factory of one class.
class QObject;
class QWidget;

namespace zent::component {

class ClassFactory {
public:
    // Creates an object of the class as a child of parent (or a window of its own); 0 on success.
    virtual long CreateInstance(QWidget* parent, QObject** object) = 0;
    // Keeps the library loaded while locked.
    virtual long LockServer(bool lock) = 0;

protected:
    ~ClassFactory() = default;
};

// The exports of a component library.
extern "C" {
using DllGetClassObjectFn = long (*)(const char* clsid, ClassFactory** factory);
using DllCanUnloadNowFn = long (*)();
using DllRegisterServerFn = long (*)();
using DllUnregisterServerFn = long (*)();
}

} // namespace zent::component

#pragma once
// The per-user component registry: which library serves a class id, and which class id a ProgID
// names. An INI file, $XDG_CONFIG_HOME/ComponentRegistry/classes.ini, written by a library's register
// function and read by hosts that create components by name.
#include <QString>

#include <optional>

namespace zent::component {

struct ClassEntry {
    QString clsid;          // "{E9A5302A-...}"
    QString progId;         // "Zent.ZentMain"
    QString description;    // "ZentMain Control"
    QString library;        // absolute path of the in-process server library
    QString threadingModel; // "Apartment"
    QString version;        // "1.0"
    QString typeLib;        // type library id
    int miscStatus = 0;
    int toolboxBitmap = 1;
    bool control = true;
    bool programmable = true;
};

class ComponentRegistry {
public:
    // folder: where classes.ini lives; empty = $XDG_CONFIG_HOME/ComponentRegistry.
    explicit ComponentRegistry(QString folder = {});

    QString file() const { return m_file; }
    bool registerClass(const ClassEntry& entry);
    bool unregisterClass(const QString& clsid);
    std::optional<ClassEntry> find(const QString& clsid) const;
    // The class id a ProgID names, "" when none.
    QString clsidOf(const QString& progId) const;

private:
    QString m_file;
};

} // namespace zent::component

#pragma once
// The per-user key-value store that stands in for the registry: one INI file per key, e.g. the key
// SOFTWARE\TAVO is $XDG_CONFIG_HOME/TAVO/TAVO.ini. Files are owner-only (0600) because they hold the
// (scrambled) database password. An absent value reads as the caller's default, "NULL" by custom.
#include <QString>

#include <memory>

#include "core/Result.h"

class QSettings;

namespace tavo {

class SettingsStore {
public:
    // folder: where the key files live; empty means $XDG_CONFIG_HOME/TAVO (or ~/.config/TAVO).
    explicit SettingsStore(QString folder = {});
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    static QString defaultFolder();
    QString folder() const { return m_folder; }

    // Opens (creating when missing) the root key, e.g. "SOFTWARE". Sections below it are files.
    fp::Status RegOpen(const QString& key);
    QString RegRead(const QString& section, const QString& name, const QString& defaultValue = QStringLiteral("NULL"));
    fp::Status RegWrite(const QString& section, const QString& name, const QString& value);
    fp::Status RegDelete(const QString& section, const QString& name);
    void RegClose();

    // The file that holds a section; empty for a name that could leave the folder.
    QString sectionFile(const QString& section) const;

private:
    fp::Status writeBack(QSettings& settings, const QString& file);

    QString m_folder;
    QString m_key;
    bool m_open = false;
};

} // namespace tavo

#pragma once
// What the "System Setting" window does, without widgets: read rows 2 to 8 into their boxes, save
// the rows that exist one by one, and offer to restart a running service afterwards.
#include <QString>

#include <functional>

#include "SystemSettingStore.h"

class QWidget;

namespace tavo {
class Storage;
}

namespace tavo::console {

struct SettingActions {
    std::function<void(const QString&)> sysLog;
    std::function<bool()> serviceRunning;
    // Stops the service without its window and starts it again in the service window.
    std::function<void()> restartService;
};

class SystemSettingModel {
public:
    SystemSettingModel(Storage& storage, SettingActions actions, QWidget* dialogParent = nullptr);

    admin::SystemSettings& settings() { return m_settings; }
    // RetrieveSysSetting; false after a reported failure (the boxes keep their presets).
    bool load();
    // The OK button: save, then the restart offer. The window closes afterwards in any case.
    void save();
    // The Cancel button: true when the operator confirms leaving without saving.
    bool confirmCancel();

private:
    admin::SystemSettingStore m_store;
    admin::SystemSettings m_settings;
    SettingActions m_actions;
    QWidget* m_parent;
};

} // namespace tavo::console

#pragma once
// The one place where the main window's commands open their windows. Each window is created when its
// command is chosen, shown modally over the main window and destroyed when it closes. A window that
// is not part of this build shows its command disabled.
#include <QString>

class QWidget;

namespace tavo::console {

class ConsoleContext;

enum class ManagementWindow {
    User,
    Transaction,
    Zone,
    Server,
    Department,
    Section,
    Terminal,
    TimeZone,
    SysSetting,
    DatabaseSetting,
    ChangePassword,
    About,
    BackupRestore,
    Test,
};

// Whether the window exists in this build (its command is enabled).
bool managementWindowAvailable(ManagementWindow id);

// Opens the window modally; false when it is not available. terminalIp is the terminal window's
// starting terminal ("0": none), as the "Device Information" command passes it.
bool openManagementWindow(ManagementWindow id, QWidget* parent, ConsoleContext& context,
                          const QString& terminalIp = QStringLiteral("0"));

} // namespace tavo::console

#include "ManagementWindows.h"

#include <QDialog>

#include <functional>
#include <memory>

#include "ConsoleContext.h"

// Windows of console/main

// Windows of console/users

// Windows of console/masterdata

// Windows of console/terminals
#include "TerminalWindow.h"

// Other windows
#include "BackupRestoreWindow.h"
#include "SystemSettingWindow.h"
#include "TimeZoneWindow.h"
#include "TransactionWindow.h"

namespace tavo::console {
namespace {

using Maker = std::function<std::unique_ptr<QDialog>(QWidget* parent, ConsoleContext& context, const QString& terminalIp)>;

// The maker of a window whose constructor is Window(ConsoleContext&, QWidget* parent).
template <class Window>
Maker window()
{
    return [](QWidget* parent, ConsoleContext& context, const QString&) {
        return std::unique_ptr<QDialog>(std::make_unique<Window>(context, parent));
    };
}

// One case per command; an empty maker means the window is not built yet.
Maker makerOf(ManagementWindow id)
{
    switch (id) {
    case ManagementWindow::User:
        return {};

    case ManagementWindow::Transaction:
        return window<TransactionWindow>();

    case ManagementWindow::Zone:
        return {};

    case ManagementWindow::Server:
        return {};

    case ManagementWindow::Department:
        return {};

    case ManagementWindow::Section:
        return {};

    case ManagementWindow::Terminal:
        // The terminal window starts at the terminal with terminalIp ("0": none).
        return [](QWidget* parent, ConsoleContext& context, const QString& terminalIp) {
            return std::unique_ptr<QDialog>(std::make_unique<TerminalWindow>(context, parent, terminalIp));
        };

    case ManagementWindow::TimeZone:
        return window<TimeZoneWindow>();

    case ManagementWindow::SysSetting:
        return window<SystemSettingWindow>();

    case ManagementWindow::DatabaseSetting:
        return {};

    case ManagementWindow::ChangePassword:
        return {};

    case ManagementWindow::About:
        return {};

    case ManagementWindow::BackupRestore:
        return window<BackupRestoreWindow>();

    case ManagementWindow::Test:
        return {};
    }
    return {};
}

} // namespace

bool managementWindowAvailable(ManagementWindow id)
{
    return static_cast<bool>(makerOf(id));
}

bool openManagementWindow(ManagementWindow id, QWidget* parent, ConsoleContext& context, const QString& terminalIp)
{
    const Maker maker = makerOf(id);
    if (!maker)
        return false;
    std::unique_ptr<QDialog> dialog = maker(parent, context, terminalIp);
    if (!dialog)
        return false;
    dialog->setModal(true);
    dialog->exec();
    return true;
}

} // namespace tavo::console

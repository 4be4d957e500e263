#include "ManagementWindows.h"

#include <QDialog>

#include <functional>
#include <memory>

#include "ConsoleContext.h"

// Windows of console/main
#include "AboutBox.h"
#include "ChangePasswordWindow.h"
#include "DatabaseSetupWindow.h"

// Windows of console/users
#include "UserWindow.h"

// Windows of console/masterdata
#include "DepartmentWindow.h"
#include "SectionWindow.h"
#include "ServerWindow.h"
#include "ZoneWindow.h"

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
        return window<UserWindow>();

    case ManagementWindow::Transaction:
        return window<TransactionWindow>();

    case ManagementWindow::Zone:
        return window<ZoneWindow>();

    case ManagementWindow::Server:
        return window<ServerWindow>();

    case ManagementWindow::Department:
        return window<DepartmentWindow>();

    case ManagementWindow::Section:
        return window<SectionWindow>();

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
        return window<DatabaseSetupWindow>();

    case ManagementWindow::ChangePassword:
        return window<ChangePasswordWindow>();

    case ManagementWindow::About:
        return window<AboutBox>();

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
    dialog.reset();
    // Zones and servers decide which server this machine is and what it serves.
    if (id == ManagementWindow::Zone || id == ManagementWindow::Server)
        context.host().displayServerInformation();
    return true;
}

} // namespace tavo::console

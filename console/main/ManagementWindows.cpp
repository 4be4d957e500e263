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

// Other windows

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
        return {};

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
        return {};

    case ManagementWindow::TimeZone:
        return {};

    case ManagementWindow::SysSetting:
        return {};

    case ManagementWindow::DatabaseSetting:
        return window<DatabaseSetupWindow>();

    case ManagementWindow::ChangePassword:
        return window<ChangePasswordWindow>();

    case ManagementWindow::About:
        return window<AboutBox>();

    case ManagementWindow::BackupRestore:
        return {};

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

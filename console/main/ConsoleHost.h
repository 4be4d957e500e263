#pragma once
// What the main window offers the management windows: the refreshes of its counters and panels, and
// the service restart through the service window. Default: nobody shows anything (tests, or a window
// opened without the main window).
#include <QString>

#include <optional>

class QWidget;

namespace tavo {
enum class ServiceMode;
}

namespace tavo::console {

class ConsoleHost {
public:
    virtual ~ConsoleHost() = default;
    virtual void refreshUserCount() {}
    virtual void refreshTemplateCount() {}
    virtual void refreshLogCount() {}
    virtual void refreshTerminalCount() {}
    // The background server-information refresh (after the Zone and Server windows).
    virtual void displayServerInformation() {}
    // Stops and starts the identification service in the service window, shown over parent.
    virtual void restartService(QWidget* /*parent*/) {}
    // Purges old transactions in the "House Keeping" window, shown over parent; false when no window
    // could be shown (no main window or no service).
    virtual bool runHouseKeeping(QWidget* /*parent*/) { return false; }
    // Starts or stops the identification service in the "Services Control" window, shown over parent:
    // whether it worked, or nothing when no window could be shown (no main window or no service).
    virtual std::optional<bool> runServiceCommand(ServiceMode /*mode*/, QWidget* /*parent*/) { return std::nullopt; }
};

} // namespace tavo::console

#pragma once
// tavoserver with windows: one instance, the database setup window when the stored settings do not
// connect, the connection, the login, then the main window over the same server core that runs
// headless without a display.
namespace tavo::console {

// Whether this start should open the console: a display is there and --headless was not given.
bool consoleWanted(int argc, char** argv);

// Runs the console until the main window closes; the program's exit status.
int runConsole(int argc, char** argv);

} // namespace tavo::console

#pragma once
// Runs one simulator command and returns the process exit code (ExitCode.h).
#include "CommandLine.h"

#include <QTextStream>

namespace tavo::terminal {

struct Console {
    QTextStream& out;
    QTextStream& err;
};

int runCommand(const Options& options, Console console);

// One group of commands each; they return -1 for a command word that is not theirs.
int runTerminalCommand(const Options& options, Console console);
int runStationCommand(const Options& options, Console console);
int runServiceCommand(const Options& options, Console console);

} // namespace tavo::terminal

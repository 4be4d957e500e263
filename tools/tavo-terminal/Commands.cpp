/*
 * Offers the command to each group in turn. The first non-negative code is returned, and if every
 * group returns -1 the word is unknown and usage is returned.
 */
#include "Commands.h"

#include "ExitCode.h"

namespace tavo::terminal {

int runCommand(const Options& options, Console console)
{
    for (const auto run : {runTerminalCommand, runStationCommand, runServiceCommand}) {
        const int code = run(options, console);
        if (code >= 0)
            return code;
    }
    console.err << "unknown command: " << options.command << " (see --help)\n";
    return kExitUsage;
}

} // namespace tavo::terminal

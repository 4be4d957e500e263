// tavo-terminal: a fingerprint terminal and scanner station on the command line.
#include "CommandLine.h"
#include "Commands.h"
#include "ExitCode.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("tavo-terminal");
    QTextStream out(stdout);
    QTextStream err(stderr);
    const auto parsed = tavo::terminal::parseCommandLine(QCoreApplication::arguments());
    // With no options, a help request prints its text to stdout and ends with kExitOk, while any
    // other message goes to stderr with kExitUsage; a newline is added only when the message lacks
    // one.
    if (!parsed.options) {
        (parsed.help ? out : err) << parsed.message << (parsed.message.endsWith('\n') ? "" : "\n");
        return parsed.help ? tavo::terminal::kExitOk : tavo::terminal::kExitUsage;
    }
    // Both streams are handed to the command, which returns the exit code.
    return tavo::terminal::runCommand(*parsed.options, {out, err});
}

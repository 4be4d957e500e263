/*
 * Turns tavoserver's command line into a ServerOptions. QCommandLineParser handles help, version
 * and unknown options itself. portValue then checks each of the four port options: an absent
 * option keeps the ListenerPorts default, and a bad value ends the process with status 2.
 * displayAvailable looks only at the environment to decide whether windows could be shown.
 */
#include "ServerOptions.h"

#include <QCommandLineParser>
#include <QTextStream>

#include <cstdlib>

#include "LogFolder.h"

namespace tavo {
namespace {

// When the option was not given, the fallback is returned untouched. Otherwise the text must parse
// as an unsigned number from 1 to 65535. For example, "--terminal-port 70000" or "--terminal-port
// abc" prints a message naming the option and its text, and the process exits. A value of 0 is
// refused as well.
quint16 portValue(const QCommandLineParser& parser, const QCommandLineOption& option, quint16 fallback)
{
    if (!parser.isSet(option))
        return fallback;
    bool ok = false;
    const uint value = parser.value(option).toUInt(&ok);
    if (!ok || value == 0 || value > 65535) {
        // The message uses the option's first name, so it reads "--terminal-port needs a port
        // number 1..65535, not "70000"".
        QTextStream(stderr) << "--" << option.names().constFirst() << " needs a port number 1..65535, not \""
                            << parser.value(option) << "\"" << Qt::endl;
        std::exit(2);
    }
    // The range check above makes this narrowing exact.
    return static_cast<quint16>(value);
}

} // namespace

ServerOptions parseServerOptions(const QCoreApplication& app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("TAVO identification server"));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption localIp(QStringLiteral("local-ip"),
                                     QStringLiteral("The address this server is known by in table SERVER."),
                                     QStringLiteral("address"));
    const QCommandLineOption headless(QStringLiteral("headless"),
                                      QStringLiteral("Run the identification service without windows."));
    const QCommandLineOption logFolder(QString::fromLatin1(kLogFolderOption),
                                       QStringLiteral("Folder of the daily event-log files."), QStringLiteral("folder"));
    const QCommandLineOption terminalPort(QStringLiteral("terminal-port"), QStringLiteral("Terminal port (4368)."),
                                          QStringLiteral("port"));
    const QCommandLineOption stationPort(QStringLiteral("station-port"), QStringLiteral("Scanner-station port (4369)."),
                                         QStringLiteral("port"));
    const QCommandLineOption discoveryPort(QStringLiteral("discovery-port"),
                                           QStringLiteral("UDP discovery port (4371)."), QStringLiteral("port"));
    const QCommandLineOption replyPort(QStringLiteral("discovery-reply-port"),
                                       QStringLiteral("The terminals' own UDP port for the answer (4371)."),
                                       QStringLiteral("port"));
    parser.addOptions({localIp, headless, logFolder, terminalPort, stationPort, discoveryPort, replyPort});
    // process() prints help, version or an unknown-option error and exits by itself, so the lines
    // after it only see arguments the parser accepted.
    parser.process(app);

    // This starts from the defaults, so any option left out keeps an empty string, false, or its
    // ListenerPorts value (4368, 4369, 4371, 4371).
    ServerOptions options;
    options.localIp = parser.value(localIp);
    options.logFolder = parser.value(logFolder);
    options.headless = parser.isSet(headless);
    // Each port passes its current default as the fallback, so portValue only overwrites ports
    // that were given on the command line.
    options.ports.terminal = portValue(parser, terminalPort, options.ports.terminal);
    options.ports.station = portValue(parser, stationPort, options.ports.station);
    options.ports.discovery = portValue(parser, discoveryPort, options.ports.discovery);
    options.ports.discoveryReply = portValue(parser, replyPort, options.ports.discoveryReply);
    return options;
}

bool displayAvailable()
{
    // Either variable being non-empty counts as a display; nothing here tries to open it.
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

} // namespace tavo

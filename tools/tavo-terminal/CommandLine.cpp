/*
 * Parses the simulator's arguments with QCommandLineParser into Options, or into a message for the
 * caller to print. Parsing stops at the first bad option, and an option not given keeps its
 * Options default.
 */
#include "CommandLine.h"

#include <QCommandLineParser>

namespace tavo::terminal {

namespace {
// Shown after the description in --help.
const char* const kCommands =
    "Commands (terminal port 4368):\n"
    "  identify IMAGE                 1:N identification\n"
    "  verify USERID IMAGE            1:1 verification against USERID\n"
    "  enroll USERID IMAGE...         remote enrollment, one sample per image\n"
    "  next-id                        next free user number\n"
    "  check-id USERID                whether USERID is taken\n"
    "  dns                            the server's name-server list\n"
    "  card CARDNO                    ID card verification\n"
    "  command CODE                   a bare request header with any command code\n"
    "Discovery (UDP 4371):\n"
    "  heartbeat                      \"REQ\" every --interval ms from --from, replies shown\n"
    "Scanner station (port 4369):\n"
    "  station-identify FILE          FILE: template text, or an image to extract it from\n"
    "  station-store USERID VERFILE [REGFILE]\n"
    "  station-next-id\n"
    "  station-check-id USERID        USERID sent as written (\"00012\" or \"12\")\n"
    "  station-raw LINE...            write the lines, show whatever comes back\n"
    "Terminal information (TCP 4370):\n"
    "  info-service                   answer on --from:4370 (until stopped, or --once)\n"
    "  info-query                     ask the terminal at --server\n"
    "Load:\n"
    "  load [IMAGE...]                --terminals K at once, --requests M in all\n";

// Both bounds are inclusive, and text that toInt cannot read gives nullopt.
std::optional<int> parseInt(const QString& text, int low, int high)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < low || value > high)
        return std::nullopt;
    return value;
}
} // namespace

// The leading-digit check rejects signs and spaces that toULongLong might accept. Values up to
// 4294967295 pass, and 4294967296 is refused.
std::optional<quint32> parseUnsigned32(const QString& text)
{
    if (text.isEmpty() || !text.front().isDigit())
        return std::nullopt;
    bool ok = false;
    const qulonglong value = text.toULongLong(&ok);
    if (!ok || value > 0xFFFFFFFFull)
        return std::nullopt;
    return static_cast<quint32>(value);
}

ParsedCommandLine parseCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Fingerprint terminal and scanner station simulator.\n\n") + kCommands);
    parser.addHelpOption();
    const QCommandLineOption server({"s", "server"}, "Server address (default 127.0.0.1).", "address");
    const QCommandLineOption port({"p", "port"}, "Port (default: the command's own port).", "port");
    const QCommandLineOption from({"f", "from"}, "The terminal's own address, e.g. 127.0.0.2.", "address");
    const QCommandLineOption timeout("timeout", "Milliseconds to wait for the server (default 10000).", "ms");
    const QCommandLineOption terminal({"t", "terminal"}, "TerminalNo sent in requests, 0-255 (default 1).", "number");
    const QCommandLineOption sensor("sensor", "Fit images to this sensor size, e.g. 280x360.", "WxH");
    const QCommandLineOption interval("interval", "Heartbeat interval in ms (default 5000).", "ms");
    const QCommandLineOption count("count", "Heartbeats to send (default 0: until stopped).", "n");
    const QCommandLineOption payload("payload", "Heartbeat datagram text (default REQ).", "text");
    const QCommandLineOption serial("serial", "Serial number the info service reports.", "text");
    const QCommandLineOption firmware("firmware", "Firmware version the info service reports.", "text");
    const QCommandLineOption model("model", "Product model the info service reports.", "text");
    const QCommandLineOption once("once", "Info service: stop after one request.");
    const QCommandLineOption terminals({"k", "terminals"}, "Load: terminals at once (default 4).", "K");
    const QCommandLineOption requests({"m", "requests"}, "Load: requests in all (default 100).", "M");
    const QCommandLineOption loadCommand("load-command",
                                         "Load: identify, verify, next-id, check-id, dns or card (default identify).",
                                         "name");
    const QCommandLineOption user({"u", "user"}, "Load: user number for verify and check-id.", "id");
    const QCommandLineOption spread("spread-from", "Load: each terminal from its own address, counting up from --from.");
    parser.addOptions({server, port, from, timeout, terminal, sensor, interval, count, payload, serial, firmware, model,
                       once, terminals, requests, loadCommand, user, spread});
    parser.addPositionalArgument("command", "What to do (see above).");
    parser.addPositionalArgument("arguments", "The command's arguments.", "[arguments...]");

    ParsedCommandLine parsed;
    // An unknown option or a missing value leaves options empty and puts the parser's error text
    // in message.
    if (!parser.parse(arguments)) {
        parsed.message = parser.errorText();
        return parsed;
    }
    // With no command word, help stays false, so the caller prints the help text as a usage error
    // instead of a successful --help.
    if (parser.isSet("help") || parser.positionalArguments().isEmpty()) {
        parsed.help = parser.isSet("help");
        parsed.message = parser.helpText();
        return parsed;
    }

    Options options;
    // Returns the ParsedCommandLine whose options are still empty, which tells the caller that
    // parsing failed.
    const auto fail = [&](const QString& text) {
        parsed.message = text;
        return parsed;
    };
    options.command = parser.positionalArguments().front();
    options.arguments = parser.positionalArguments().mid(1);
    // setAddress accepts only a literal IP, so host names are refused.
    if (parser.isSet(server) && options.server.setAddress(parser.value(server)) == false)
        return fail("--server: not an IP address: " + parser.value(server));
    if (parser.isSet(port)) {
        const auto value = parseInt(parser.value(port), 1, 65535);
        if (!value)
            return fail("--port: not a port number: " + parser.value(port));
        options.port = static_cast<quint16>(*value);
    }
    if (parser.isSet(from) && !options.from.setAddress(parser.value(from)))
        return fail("--from: not an IP address: " + parser.value(from));
    // Integer options share one parse loop: each row gives the option, its Options field and its
    // inclusive range.
    const struct {
        const QCommandLineOption& option;
        int* target;
        int low;
        int high;
    } numbers[] = {{timeout, &options.timeoutMs, 1, 3600000},  {interval, &options.intervalMs, 1, 3600000},
                   {count, &options.count, 0, 100000000},      {terminals, &options.terminals, 1, 1024},
                   {requests, &options.requests, 1, 100000000}};
    for (const auto& n : numbers) {
        if (!parser.isSet(n.option))
            continue;
        const auto value = parseInt(parser.value(n.option), n.low, n.high);
        if (!value)
            return fail("--" + n.option.names().back() + ": expected a number from " + QString::number(n.low) + " to " +
                        QString::number(n.high));
        *n.target = *value;
    }
    // Checked separately because the field is a quint8: the 0 to 255 range makes the cast exact.
    if (parser.isSet(terminal)) {
        const auto value = parseInt(parser.value(terminal), 0, 255);
        if (!value)
            return fail("--terminal: expected 0 to 255");
        options.terminalNo = static_cast<quint8>(*value);
    }
    if (parser.isSet(sensor)) {
        auto geometry = fp::parseSensorGeometry(parser.value(sensor).toStdString());
        if (!geometry)
            return fail("--sensor: " + QString::fromStdString(geometry.error().message));
        options.sensor = *geometry;
    }
    if (parser.isSet(user)) {
        const auto value = parseUnsigned32(parser.value(user));
        if (!value)
            return fail("--user: not a user number: " + parser.value(user));
        options.userId = *value;
    }
    if (parser.isSet(payload))
        options.payload = parser.value(payload).toStdString();
    if (parser.isSet(serial))
        options.serial = parser.value(serial);
    if (parser.isSet(firmware))
        options.firmware = parser.value(firmware);
    if (parser.isSet(model))
        options.model = parser.value(model);
    if (parser.isSet(loadCommand))
        options.loadCommand = parser.value(loadCommand);
    // Flags without values: set means true, absence resets them to false.
    options.once = parser.isSet(once);
    options.spreadFrom = parser.isSet(spread);
    parsed.options = std::move(options);
    return parsed;
}

} // namespace tavo::terminal

#pragma once
// The simulator's command line: a command word, its arguments and options.
#include "Endpoint.h"
#include "image/SensorSizes.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <string>

namespace tavo::terminal {

struct Options {
    QString command;
    QStringList arguments;

    QHostAddress server{QHostAddress::LocalHost};
    std::optional<quint16> port; // default: the command's own port
    QHostAddress from;
    int timeoutMs = 10000;
    quint8 terminalNo = 1;
    std::optional<fp::SensorGeometry> sensor;

    int intervalMs = 5000;
    int count = 0;
    std::string payload = "REQ";

    QString serial = "SIM-0001";
    QString firmware = "1.0.0";
    QString model = "tavo-terminal";
    bool once = false;

    int terminals = 4;
    int requests = 100;
    QString loadCommand = "identify";
    quint32 userId = 0;
    bool spreadFrom = false;

    Endpoint endpoint(quint16 defaultPort) const { return {server, port.value_or(defaultPort), from, timeoutMs}; }
};

// Options, or the text to print with the usage exit code (help is printed as an error too, with
// an empty message and exit 0 chosen by the caller).
struct ParsedCommandLine {
    std::optional<Options> options;
    QString message;
    bool help = false;
};

ParsedCommandLine parseCommandLine(const QStringList& arguments);

// Decimal unsigned 32-bit number, as the wire carries user and card numbers.
std::optional<quint32> parseUnsigned32(const QString& text);

} // namespace tavo::terminal

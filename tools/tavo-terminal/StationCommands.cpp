// The scanner-station port's commands.
#include "Commands.h"
#include "ExitCode.h"
#include "Ports.h"
#include "SensorImage.h"
#include "StationClient.h"
#include "StationCodec.h"

#include <QTcpSocket>

namespace tavo::terminal {

namespace {
int usage(Console console, const QString& text)
{
    console.err << "usage: tavo-terminal " << text << "\n";
    return kExitUsage;
}

int failure(Console console, const fp::Error& error)
{
    console.err << "error: " << QString::fromStdString(error.message) << "\n";
    return exitCodeFor(error);
}

// Sends one request through StationClient and prints each decoded reply line as Latin-1 after "<
// ". Any decoded reply, whatever its content, exits kExitOk.
int exchange(const Options& options, Console console, int command, const std::string& request)
{
    const StationClient client(options.endpoint(protocol::kStationPort));
    const auto lines = client.exchange(command, request);
    if (!lines)
        return failure(console, lines.error());
    for (const auto& line : *lines)
        console.out << "< " << QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size())) << "\n";
    return kExitOk;
}

// Writes the lines and shows whatever arrives until the timeout or the server closes: for the
// exchanges that get no answer, where the point is that nothing comes and the connection holds.
int raw(const Options& options, Console console)
{
    // Each argument becomes one encoded line, so "station-raw A B" writes two lines in order.
    std::string request;
    for (const QString& line : options.arguments)
        request += protocol::encodeLine(line.toLatin1().toStdString());
    QTcpSocket socket;
    const Endpoint endpoint = options.endpoint(protocol::kStationPort);
    // Binding to port 0 lets the system pick the local port while the server still sees the chosen
    // source address.
    if (!endpoint.from.isNull() && !socket.bind(endpoint.from, 0))
        return failure(console, fp::makeError(fp::ErrorCode::IoError, "cannot use source address"));
    socket.connectToHost(endpoint.server, endpoint.port);
    if (!socket.waitForConnected(endpoint.timeoutMs))
        return failure(console, fp::makeError(fp::ErrorCode::IoError, "cannot reach the server: " +
                                                                          socket.errorString().toStdString()));
    socket.write(request.data(), static_cast<qint64>(request.size()));
    socket.waitForBytesWritten(endpoint.timeoutMs);
    QByteArray received;
    // Keeps reading while data keeps coming within the timeout. The loop ends only after a full
    // timeout with nothing new or once the server closes and the buffer is drained, so a held-open
    // connection always costs one timeout.
    while (socket.waitForReadyRead(endpoint.timeoutMs) || socket.bytesAvailable() > 0)
        received += socket.readAll();
    // Taken after the silent timeout: still connected means the server held the connection through
    // it.
    const bool open = socket.state() == QAbstractSocket::ConnectedState;
    protocol::LineDecoder lines;
    std::string_view rest(received.constData(), static_cast<std::size_t>(received.size()));
    // Prints complete lines only. A trailing partial line or a decoding error stops the loop, and
    // those bytes are not shown.
    while (!rest.empty()) {
        const auto r = lines.feed(rest);
        rest.remove_prefix(r.consumed);
        if (r.status != protocol::ParseStatus::Complete)
            break;
        const std::string line = lines.takeLine();
        console.out << "< " << QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size())) << "\n";
    }
    // Nothing at all arrived, which is the expected outcome for the exchanges this command probes.
    if (received.isEmpty())
        console.out << "no reply\n";
    console.out << (open ? "connection still open\n" : "connection closed by the server\n");
    return kExitOk;
}
} // namespace

// Dispatches the station commands. The numbers 1 to 4 passed to exchange pick the reply decoder
// for identify, store, next-id and check-id. Returns -1 for a command not in this group.
int runStationCommand(const Options& options, Console console)
{
    const QString& c = options.command;
    const QStringList& a = options.arguments;
    if (c == "station-identify") {
        if (a.size() != 1)
            return usage(console, "station-identify FILE");
        auto text = loadTemplateText(a[0].toStdString());
        if (!text)
            return failure(console, text.error());
        return exchange(options, console, 1, protocol::encodeIdentifyRequest(*text));
    }
    if (c == "station-store") {
        if (a.size() != 2 && a.size() != 3)
            return usage(console, "station-store USERID VERFILE [REGFILE]");
        auto verification = loadTemplateText(a[1].toStdString());
        if (!verification)
            return failure(console, verification.error());
        // Without a REGFILE the verification template is sent again as the registration template.
        auto registration = a.size() == 3 ? loadTemplateText(a[2].toStdString()) : verification;
        if (!registration)
            return failure(console, registration.error());
        return exchange(options, console, 2,
                        protocol::encodeStoreFingerRequest(a[0].toStdString(), *verification, *registration));
    }
    if (c == "station-next-id")
        return a.isEmpty() ? exchange(options, console, 3, protocol::encodeNextUserIdRequest())
                           : usage(console, "station-next-id");
    if (c == "station-check-id")
        return a.size() == 1 ? exchange(options, console, 4, protocol::encodeCheckUserIdRequest(a[0].toStdString()))
                             : usage(console, "station-check-id USERID");
    // Without at least one line there is nothing to send, so that is a usage error.
    if (c == "station-raw")
        return a.isEmpty() ? usage(console, "station-raw LINE...") : raw(options, console);
    return -1;
}

} // namespace tavo::terminal

// The simulator as a live terminal: heartbeats and the terminal-information service.
#include "Commands.h"
#include "ExitCode.h"
#include "Heartbeat.h"
#include "Ports.h"
#include "TerminalInfoClient.h"
#include "TerminalInfoService.h"

#include <QCoreApplication>
#include <QDateTime>

namespace tavo::terminal {

namespace {
// Runs runHeartbeats and prints each event as it arrives. Exits with kExitNetwork when the run
// itself fails, kExitOk when at least one reply came, and kExitNegative when every heartbeat went
// unanswered.
int heartbeat(const Options& options, Console console)
{
    HeartbeatOptions beat;
    beat.endpoint = options.endpoint(protocol::kDiscoveryPort);
    if (beat.endpoint.from.isNull())
        beat.endpoint.from = QHostAddress(QStringLiteral("127.0.0.2")); // never the server's own address
    beat.intervalMs = options.intervalMs;
    beat.count = options.count;
    beat.payload = options.payload;
    console.out << "sending \"" << QString::fromStdString(beat.payload) << "\" from " << beat.endpoint.from.toString()
                << ":" << beat.localPort << " to " << beat.endpoint.server.toString() << ":" << beat.endpoint.port
                << " every " << beat.intervalMs << " ms\n";
    // Flushed so the banner appears before the first heartbeat event is printed.
    console.out.flush();
    // Captured by reference and set by the callback; it alone decides between kExitOk and
    // kExitNegative once the run ends.
    bool anyAnswer = false;
    const auto status = runHeartbeats(beat, [&](const HeartbeatEvent& event) {
        const QString now = QDateTime::currentDateTime().toString("hh:mm:ss.zzz");
        if (event.answered) {
            anyAnswer = true;
            console.out << now << " #" << event.sequence << " reply \"" << QString::fromLatin1(event.reply) << "\" from "
                        << event.replyFrom << " after " << QString::number(event.replyMs, 'f', 2) << " ms\n";
        } else {
            console.out << now << " #" << event.sequence << " no reply\n";
        }
        // Flushed per event so each line shows as it happens instead of when the buffer fills.
        console.out.flush();
    });
    if (!status.ok()) {
        console.err << "error: " << QString::fromStdString(status.error().message) << "\n";
        return kExitNetwork;
    }
    return anyAnswer ? kExitOk : kExitNegative;
}

int infoService(const Options& options, Console console)
{
    const protocol::TerminalInfo info{options.serial.toStdString(), options.firmware.toStdString(),
                                      options.model.toStdString()};
    TerminalInfoService service(info, options.timeoutMs);
    const QHostAddress address = options.from.isNull() ? QHostAddress(QStringLiteral("127.0.0.2")) : options.from;
    // A port already in use or an address that isn't local makes listen fail; the service's error
    // text is shown and the exit is kExitNetwork.
    if (!service.listen(address, options.port.value_or(protocol::kTerminalInfoPort))) {
        console.err << "error: cannot listen on " << address.toString() << ": " << service.errorString() << "\n";
        return kExitNetwork;
    }
    console.out << "terminal information on " << address.toString() << ":" << service.port() << "\n";
    console.out.flush();
    // The lambda captures console and options by reference, which holds because exec below keeps
    // this frame alive for as long as signals arrive. With once set, the first served connection
    // ends the loop: kExitOk when answered, kExitNegative when refused.
    QObject::connect(&service, &TerminalInfoService::served, [&](const QString& peer, bool answered) {
        console.out << (answered ? "answered " : "refused ") << peer << "\n";
        console.out.flush();
        if (options.once)
            QCoreApplication::exit(answered ? kExitOk : kExitNegative);
    });
    return QCoreApplication::exec();
}

// Makes one request and prints the three fields. A failed request is mapped to an exit code by
// exitCodeFor.
int infoQuery(const Options& options, Console console)
{
    const auto info = askTerminalInfo(options.endpoint(protocol::kTerminalInfoPort));
    if (!info) {
        console.err << "error: " << QString::fromStdString(info.error().message) << "\n";
        return exitCodeFor(info.error());
    }
    console.out << "serial number: " << QString::fromStdString(info->serialNumber) << "\n"
                << "firmware version: " << QString::fromStdString(info->firmwareVersion) << "\n"
                << "product model: " << QString::fromStdString(info->productModel) << "\n";
    return kExitOk;
}
} // namespace

// Returns -1 for any command outside this group, so the caller can tell "not mine" apart from the
// real exit codes.
int runServiceCommand(const Options& options, Console console)
{
    // These three commands take no positional arguments, so any leftover word is a usage error
    // before the network is touched.
    if (!options.arguments.isEmpty() &&
        (options.command == "heartbeat" || options.command == "info-service" || options.command == "info-query")) {
        console.err << "usage: tavo-terminal " << options.command << " takes options only\n";
        return kExitUsage;
    }
    if (options.command == "heartbeat")
        return heartbeat(options, console);
    if (options.command == "info-service")
        return infoService(options, console);
    if (options.command == "info-query")
        return infoQuery(options, console);
    return -1;
}

} // namespace tavo::terminal

// The terminal port's commands and the load mode.
#include "Commands.h"
#include "ExitCode.h"
#include "LoadRunner.h"
#include "SensorImage.h"
#include "TerminalClient.h"
#include "TerminalReplyDecoder.h"
#include "TerminalRequestEncoder.h"

#include "Ports.h"

namespace tavo::terminal {

namespace {
using Bytes = std::vector<std::uint8_t>;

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

// Used when the transport worked but the body does not parse as the expected reply, hence
// kExitProtocol rather than a network code.
int badReply(Console console, const char* what)
{
    console.err << "error: the server's reply is no " << what << "\n";
    return kExitProtocol;
}

// Bytes as lowercase hex pairs separated by spaces, e.g. {0x01, 0xAB} becomes "01 ab".
QString hex(const Bytes& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())).toHex(' ');
}

// Shared by identify, verify and card. A record with user 0 means no match and exits
// kExitNegative; otherwise the user number and Latin-1 name are printed.
int showIdentity(Console console, const Bytes& body)
{
    const auto record = protocol::parseIdentityRecord(body);
    if (!record)
        return badReply(console, "identity record");
    if (record->userId == 0) {
        console.out << "not recognised\n";
        return kExitNegative;
    }
    console.out << "recognised: user " << record->userId << " "
                << QString::fromLatin1(record->userName.data(), static_cast<qsizetype>(record->userName.size())) << "\n";
    return kExitOk;
}

// Names the four enrollment states the loop below acts on; any other value prints as "unknown".
const char* stateName(std::uint8_t state)
{
    switch (state) {
    case 0: return "succeeded";
    case 1: return "failed";
    case 2: return "continue";
    case 3: return "rejected";
    default: return "unknown";
    }
}

// Samples are numbered by accepted samples: a rejected one is sent again under its number with
// the next image, so the server's count of samples and the sample number stay equal.
int enroll(const Options& options, Console console, const TerminalClient& client, quint32 userId)
{
    // Sample numbers are 8-bit and start at 1; they only advance on state 2.
    std::uint8_t sampleNo = 1;
    // The first argument is the USERID, so the images start at the second.
    for (const QString& path : options.arguments.mid(1)) {
        auto image = loadSensorBytes(path.toStdString(), options.sensor);
        if (!image)
            return failure(console, image.error());
        auto body = client.exchange(protocol::encodeRegisterRequest(options.terminalNo, userId, sampleNo, *image));
        if (!body)
            return failure(console, body.error());
        const auto reply = protocol::parseEnrollReply(*body);
        if (!reply)
            return badReply(console, "enrollment reply");
        console.out << "sample " << int(sampleNo) << " (" << path << "): state " << int(reply->state) << " ("
                    << stateName(reply->state) << "), quality flag " << int(reply->qualityFlag) << "\n";
        switch (reply->state) {
        case 0: console.out << "enrolled user " << userId << "\n"; return kExitOk;
        case 1: console.out << "enrollment failed\n"; return kExitNegative;
        case 2: ++sampleNo; break;
        case 3: break;
        // A state outside 0..3 stops enrollment at once, as the server's sample count can no
        // longer be followed.
        default: return badReply(console, "known enrollment state");
        }
    }
    // Reached when the images run out while the server last said continue or rejected.
    console.out << "enrollment incomplete: the server wants more samples\n";
    return kExitNegative;
}

// Builds a request factory for the chosen load command and hands it to runLoad with the endpoint,
// terminal and request counts and spreadFrom. It then prints the stats and the first errors. Exit
// is kExitOk only when no request failed, otherwise kExitNetwork.
int load(const Options& options, Console console)
{
    const QString& what = options.loadCommand;
    std::vector<Bytes> images;
    // All images are loaded before any traffic, so one bad file fails the run without sending
    // anything.
    if (what == "identify" || what == "verify") {
        if (options.arguments.isEmpty())
            return usage(console, "load --load-command " + what + " IMAGE...");
        for (const QString& path : options.arguments) {
            auto image = loadSensorBytes(path.toStdString(), options.sensor);
            if (!image)
                return failure(console, image.error());
            images.push_back(std::move(*image));
        }
    }
    std::function<Bytes(int)> make;
    const quint8 terminalNo = options.terminalNo;
    const quint32 userId = options.userId;
    if (what == "identify" || what == "verify") {
        // identify sends user 0 and verify sends the given user, the same convention
        // runTerminalCommand uses.
        const quint32 user = what == "identify" ? 0 : userId;
        // The images are copied into the lambda, so it stays valid after this function's vector
        // goes away. Index i picks image i % size: with 3 images, i = 4 reuses the second.
        make = [images, terminalNo, user](int i) {
            return protocol::encodeVerifyRequest(terminalNo, user, images[static_cast<std::size_t>(i) % images.size()]);
        };
    } else if (what == "next-id") {
        make = [terminalNo](int) { return protocol::encodeNextUserIdRequest(terminalNo); };
    } else if (what == "check-id") {
        make = [terminalNo, userId](int) { return protocol::encodeCheckUserIdRequest(terminalNo, userId); };
    } else if (what == "dns") {
        make = [terminalNo](int) { return protocol::encodeDnsRequest(terminalNo); };
    } else if (what == "card") {
        make = [terminalNo, userId](int) { return protocol::encodeCardRequest(terminalNo, userId); };
    } else {
        return usage(console, "load --load-command identify|verify|next-id|check-id|dns|card");
    }
    LoadOptions plan{options.endpoint(protocol::kTerminalPort), options.terminals, options.requests, options.spreadFrom,
                     make};
    const LoadResult result = runLoad(plan);
    console.out << options.terminals << " terminals, " << what << ": "
                << QString::fromStdString(formatLoadStats(result.stats)) << "\n";
    for (const auto& error : result.firstErrors)
        console.err << "error: " << QString::fromStdString(error) << "\n";
    // Even one failed request makes the exit kExitNetwork, although the stats are still printed.
    return result.stats.failures == 0 ? kExitOk : kExitNetwork;
}
} // namespace

// Dispatches the terminal-port commands, each sending one request through a single client and
// interpreting the reply body. Returns -1 for a command not in this group.
int runTerminalCommand(const Options& options, Console console)
{
    const QString& c = options.command;
    const QStringList& a = options.arguments;
    const TerminalClient client(options.endpoint(protocol::kTerminalPort));
    const auto exchange = [&](const Bytes& request) { return client.exchange(request); };

    if (c == "identify" || c == "verify") {
        const bool verify = c == "verify";
        if (a.size() != (verify ? 2 : 1))
            return usage(console, verify ? "verify USERID IMAGE" : "identify IMAGE");
        // identify always sends user 0. For verify a non-numeric USERID yields nullopt and a usage
        // error.
        const auto userId = verify ? parseUnsigned32(a[0]) : std::optional<quint32>(0);
        if (!userId)
            return usage(console, "verify USERID IMAGE (USERID: a number)");
        // The image is always the last argument, for identify and verify alike.
        auto image = loadSensorBytes(a.back().toStdString(), options.sensor);
        if (!image)
            return failure(console, image.error());
        const auto body = exchange(protocol::encodeVerifyRequest(options.terminalNo, *userId, *image));
        return body ? showIdentity(console, *body) : failure(console, body.error());
    }
    if (c == "enroll") {
        // Needs a numeric USERID and at least one image; the size check also catches a lone
        // USERID.
        const auto userId = a.isEmpty() ? std::nullopt : parseUnsigned32(a[0]);
        if (a.size() < 2 || !userId)
            return usage(console, "enroll USERID IMAGE...");
        return enroll(options, console, client, *userId);
    }
    if (c == "next-id") {
        const auto body = exchange(protocol::encodeNextUserIdRequest(options.terminalNo));
        if (!body)
            return failure(console, body.error());
        const auto next = protocol::parseNextUserIdReply(*body);
        if (!next)
            return badReply(console, "user number");
        console.out << "next user number: " << *next << "\n";
        return kExitOk;
    }
    if (c == "check-id") {
        const auto userId = a.size() == 1 ? parseUnsigned32(a[0]) : std::nullopt;
        if (!userId)
            return usage(console, "check-id USERID");
        const auto body = exchange(protocol::encodeCheckUserIdRequest(options.terminalNo, *userId));
        if (!body)
            return failure(console, body.error());
        const auto taken = protocol::parseCheckUserIdReply(*body);
        if (!taken)
            return badReply(console, "check answer");
        console.out << "user " << *userId << (*taken ? " exists\n" : " is free\n");
        return kExitOk;
    }
    if (c == "dns") {
        const auto body = exchange(protocol::encodeDnsRequest(options.terminalNo));
        if (!body)
            return failure(console, body.error());
        const auto servers = protocol::parseDnsReply(*body);
        if (!servers)
            return badReply(console, "name-server list");
        if (servers->empty())
            console.out << "no name servers\n";
        for (const auto& o : *servers)
            console.out << "name server " << int(o[0]) << "." << int(o[1]) << "." << int(o[2]) << "." << int(o[3]) << "\n";
        return kExitOk;
    }
    if (c == "card") {
        const auto cardNo = a.size() == 1 ? parseUnsigned32(a[0]) : std::nullopt;
        if (!cardNo)
            return usage(console, "card CARDNO");
        const auto body = exchange(protocol::encodeCardRequest(options.terminalNo, *cardNo));
        return body ? showIdentity(console, *body) : failure(console, body.error());
    }
    if (c == "command") {
        bool ok = false;
        // toUInt leaves ok false for text that is not a number, and the range check keeps the code
        // within 16 bits.
        const uint code = a.size() == 1 ? a[0].toUInt(&ok) : 0;
        if (!ok || code > 0xFFFF)
            return usage(console, "command CODE (0-65535)");
        protocol::TerminalRequest request;
        request.command = static_cast<std::uint16_t>(code);
        request.terminalNo = options.terminalNo;
        const auto body = exchange(protocol::encodeTerminalRequest(request));
        if (!body)
            return failure(console, body.error());
        // The raw body is shown in hex, as no parser is chosen for an arbitrary command code.
        console.out << "reply of " << body->size() << " bytes" << (body->empty() ? "" : ": ") << hex(*body) << "\n";
        return kExitOk;
    }
    if (c == "load")
        return load(options, console);
    return -1;
}

} // namespace tavo::terminal

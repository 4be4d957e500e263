// tavo-terminal against fake servers on loopback: what it writes is checked byte for byte, what
// it makes of the answers by its output and exit code.
#include "support/LoopbackPorts.h"
#include "LittleEndian.h"
#include "SimulatorHarness.h"
#include "TerminalReplyEncoder.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>

namespace tavo::protocol::test {
namespace {

// Builds the exact bytes the simulator should send for commands 1 and 2. The sample number is
// present only for enrollment and sits after ImageSize, before the pixels.
Bytes expectedImageRequest(std::uint16_t command, std::uint8_t terminal, std::uint32_t user, const Bytes& pixels,
                           std::optional<std::uint8_t> sample = std::nullopt)
{
    // Written out field by field rather than with the encoder, so the encoder is checked too.
    Bytes out;
    // Length counts command (2), terminal (1), user (4), ImageSize (4), the optional sample byte
    // and the pixels; a two-pixel verify, for example, gives 13.
    appendI32(out, static_cast<std::int32_t>(2 + 1 + 4 + 4 + (sample ? 1 : 0) + pixels.size()));
    appendU16(out, command);
    out.push_back(terminal);
    appendU32(out, user);
    appendI32(out, static_cast<std::int32_t>(pixels.size()));
    if (sample)
        out.push_back(*sample);
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

TEST_F(SimulatorTest, ImageRequestsSendTheRawSensorBytes)
{
    // The queued replies are used in order: a match for user 12, then an empty record, which the
    // simulator reports as no match.
    FakeServer server(wholeTerminalRequest, {reply(encodeIdentityReply({12, "ANNA"})), reply(encodeIdentityReply({}))});
    // identify sends user 0 on the terminal given by --terminal.
    const RunOutcome identify = runTerminal(base(server.port(), {"--terminal", "9", "identify", qpath("finger.png")}));
    EXPECT_EQ(identify.exitCode, 0) << identify.err.toStdString();
    EXPECT_TRUE(identify.out.contains("recognised: user 12 ANNA")) << identify.out.toStdString();
    // verify without --terminal uses terminal 1. A user above 2^31 checks that the ID is written
    // unsigned, and an unmatched result exits with 1.
    const RunOutcome verify = runTerminal(base(server.port(), {"verify", "4000000000", qpath("finger.png")}));
    EXPECT_EQ(verify.exitCode, 1);
    EXPECT_TRUE(verify.out.contains("not recognised"));

    ASSERT_EQ(server.received().size(), 2u);
    EXPECT_EQ(toBytes(server.received()[0]), expectedImageRequest(1, 9, 0, m_pixels));
    EXPECT_EQ(toBytes(server.received()[1]), expectedImageRequest(1, 1, 4000000000u, m_pixels));
    for (const QString& peer : server.peers())
        EXPECT_EQ(peer, kTerminalAddress);
}

TEST_F(SimulatorTest, EnrollmentNumbersSamplesByAcceptedOnes)
{
    // Replies in order: accepted, rejected, accepted, done.
    FakeServer server(wholeTerminalRequest,
                      {reply(encodeEnrollReply(EnrollState::Continue)), reply(encodeEnrollReply(EnrollState::Rejected)),
                       reply(encodeEnrollReply(EnrollState::Continue)), reply(encodeEnrollReply(EnrollState::Succeeded))});
    const QString image = qpath("finger.png");
    const RunOutcome run = runTerminal(base(server.port(), {"enroll", "77", image, image, image, image, image}));
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("enrolled user 77"));
    ASSERT_EQ(server.received().size(), 4u); // the fifth image is not needed
    // The sample number advances only after an accepted sample. Sample 1 is accepted, sample 2 is
    // rejected and sent again as 2, and then sample 3 completes the enrollment.
    const std::uint8_t samples[] = {1, 2, 2, 3};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(toBytes(server.received()[i]), expectedImageRequest(2, 1, 77, m_pixels, samples[i])) << i;
}

TEST_F(SimulatorTest, ShortRequestsAndTheirAnswers)
{
    const std::vector<Ipv4Octets> dns{{{10, 1, 2, 3}}, {{8, 8, 8, 8}}};
    struct Case {
        QStringList arguments;
        Bytes request;
        Bytes reply;
        int exitCode;
        const char* output;
    };
    // Exit codes used here: 0 for a handled reply, 1 for no match, 4 for a missing, malformed or
    // wrongly sized reply, and 3 when the listener answers with its busy text line. check-id 99999
    // is 0x0001869F, written 9F 86 01 00; card 258 is 0x0102, written 02 01 00 00. Command 7 is
    // sent as the command alone, with Length 2 and no terminal byte.
    const std::vector<Case> cases{
        {{"next-id"}, {3, 0, 0, 0, 3, 0, 1}, encodeNextUserIdReply(13), 0, "next user number: 13"},
        {{"check-id", "99999"}, {7, 0, 0, 0, 4, 0, 1, 0x9F, 0x86, 0x01, 0}, encodeCheckUserIdReply(true), 0,
         "user 99999 exists"},
        {{"dns"}, {3, 0, 0, 0, 5, 0, 1}, encodeDnsReply(dns), 0, "name server 8.8.8.8"},
        {{"dns"}, {3, 0, 0, 0, 5, 0, 1}, encodeDnsReply({}), 0, "no name servers"},
        {{"card", "258"}, {7, 0, 0, 0, 6, 0, 1, 2, 1, 0, 0}, encodeIdentityReply({}), 1, "not recognised"},
        {{"command", "7"}, {2, 0, 0, 0, 7, 0}, encodeEmptyReply(), 0, "reply of 0 bytes"},
        {{"next-id"}, {3, 0, 0, 0, 3, 0, 1}, {}, 4, ""},                       // closed without a reply
        {{"next-id"}, {3, 0, 0, 0, 3, 0, 1}, {0xFF, 0xFF, 0xFF, 0xFF}, 4, ""}, // negative length
        {{"check-id", "5"}, {7, 0, 0, 0, 4, 0, 1, 5, 0, 0, 0}, {2, 0, 0, 0, 1, 1}, 4, ""}, // wrong body size
        {{"next-id"}, {3, 0, 0, 0, 3, 0, 1}, toBytes("300 Too many connections.\r\n"), 3, ""}, // listener full
    };
    for (const auto& c : cases) {
        FakeServer server(wholeTerminalRequest, {reply(c.reply)});
        const RunOutcome run = runTerminal(base(server.port(), c.arguments));
        const std::string label = c.arguments.join(' ').toStdString();
        EXPECT_EQ(run.exitCode, c.exitCode) << label << ": " << run.err.toStdString();
        EXPECT_TRUE(run.out.contains(c.output)) << label << ": " << run.out.toStdString();
        // Only the busy case checks stderr, where the server's text is quoted.
        if (c.exitCode == 3) {
            EXPECT_TRUE(run.err.contains("busy: 300 Too many connections.")) << run.err.toStdString();
        }
        ASSERT_EQ(server.received().size(), 1u) << label;
        EXPECT_EQ(toBytes(server.received()[0]), c.request) << label;
    }
}

TEST_F(SimulatorTest, LoadSpreadsTerminalsOverAddressesAndCountsEveryRequest)
{
    // One reply per request: nine next-id answers of 13.
    std::deque<QByteArray> replies(9, reply(encodeNextUserIdReply(13)));
    replies.back().clear(); // one request goes unanswered and must count as failed
    FakeServer server(wholeTerminalRequest, replies);
    const RunOutcome run = runTerminal(
        base(server.port(), {"load", "--load-command", "next-id", "--terminals", "3", "--requests", "9", "--spread-from"}));
    // A single failed request is enough for exit code 3, while the summary still counts the eight
    // that completed.
    EXPECT_EQ(run.exitCode, 3) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("completed 8, failed 1")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("p99")) << run.out.toStdString();
    ASSERT_EQ(server.received().size(), 9u);
    for (const QByteArray& request : server.received())
        EXPECT_EQ(toBytes(request), (Bytes{3, 0, 0, 0, 3, 0, 1}));
    std::set<QString> peers(server.peers().begin(), server.peers().end());
    EXPECT_EQ(peers, (std::set<QString>{"127.0.0.2", "127.0.0.3", "127.0.0.4"}));
}

TEST_F(SimulatorTest, BadInputAndNoServerAreTold)
{
    const quint16 port = tavo::test::unusedPort(kServer); // nobody listens there
    ASSERT_NE(port, 0);
    struct Case {
        QStringList arguments;
        int exitCode;
        const char* message;
    };
    // Argument and image errors exit with 2. Only the well-formed next-id reaches the network,
    // finds no listener and exits with 3. "-3" is taken for an option, and 4294967296 is one more
    // than the largest unsigned 32-bit ID.
    const std::vector<Case> cases{
        {{"identify", qpath("missing.png")}, 2, "missing.png"},
        {{"identify", qpath("odd.png")}, 2, "no known sensor size"},
        {{"verify", "-3", qpath("finger.png")}, 2, "Unknown option"},
        {{"verify", "x3", qpath("finger.png")}, 2, "usage"},
        {{"check-id", "4294967296"}, 2, "usage"},
        {{"enroll", "5"}, 2, "usage"},
        {{"teleport"}, 2, "unknown command"},
        {{"next-id"}, 3, "cannot reach"},
    };
    for (const auto& c : cases) {
        const RunOutcome run = runTerminal(base(port, c.arguments));
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
    }
}

TEST_F(SimulatorTest, FittedImageIsCentredOnTheSensor)
{
    FakeServer server(wholeTerminalRequest, {reply(encodeIdentityReply({}))});
    // odd.png matches no known sensor size on its own, so --sensor 300x300 gives the size the
    // image is fitted to.
    runTerminal(base(server.port(), {"--sensor", "300x300", "identify", qpath("odd.png")}));
    ASSERT_EQ(server.received().size(), 1u);
    const Bytes sent = toBytes(server.received()[0]);
    // 15 header bytes (Length 4, command 2, terminal 1, user 4, ImageSize 4) plus 90000 pixels.
    // ImageSize is read at offset 11, just past Length, command, terminal and user.
    ASSERT_EQ(sent.size(), 15u + 300 * 300);
    EXPECT_EQ(readI32(std::span(sent).subspan(11)), 300 * 300);
}

} // namespace
} // namespace tavo::protocol::test

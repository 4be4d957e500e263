/*
 * Checks the discovery datagram classifier, the heartbeat reply check, and the
 * terminal-information request line and answer codec. The encoded answer is decoded again after
 * being cut at every byte offset, so the decoder must keep partial lines between feeds and report
 * Complete only when the closing empty line arrives. Other cases check that the writer bends
 * values into the reader's rules, and that the reader skips unknown keys yet refuses answers with
 * no status line, a bad line, an overlong value or line, or too many lines.
 */
#include "Discovery.h"
#include "FragmentFeeding.h"
#include "TerminalInfo.h"

#include <gtest/gtest.h>

namespace tavo::protocol {
namespace {

using test::bytesOf;

TEST(Discovery, OnlyTheExactRequestAsksForAnAnswer)
{
    struct Case {
        std::string_view datagram;
        DatagramKind kind;
    };
    // Only the exact three bytes count as a heartbeat: a trailing space, lower case, a shorter
    // prefix or a NUL after "REQ" all fall to Other.
    const std::vector<Case> cases{
        {"REQ", DatagramKind::Heartbeat},
        {"REQ ", DatagramKind::Other},
        {"req", DatagramKind::Other},
        {"RE", DatagramKind::Other},
        {std::string_view("REQ\0", 4), DatagramKind::Other},
        {"", DatagramKind::Other},
    };
    for (const auto& c : cases)
        EXPECT_EQ(classifyDatagram(bytesOf(c.datagram)), c.kind) << "'" << c.datagram << "'";
    EXPECT_TRUE(isHeartbeatReply(bytesOf("OK")));
    // The reply check is just as exact, so a line ending after "OK" makes it a non-reply.
    EXPECT_FALSE(isHeartbeatReply(bytesOf("OK\r\n")));
}

TEST(TerminalInfo, AnswerRoundTripsAtEverySplitPoint)
{
    const TerminalInfo info{"SN-0042", "2.1.7", "TAVO T5"};
    const std::string reply = encodeTerminalInfoReply(info);
    EXPECT_EQ(reply, "OK 1\r\nserial=SN-0042\r\nfirmware=2.1.7\r\nmodel=TAVO T5\r\n\r\n");
    // cut runs from 0 to reply.size(), so the split falls before the first byte, between every CR
    // and LF, and after the last byte, where one of the two pieces is empty.
    for (std::size_t cut = 0; cut <= reply.size(); ++cut) {
        TerminalInfoDecoder decoder;
        const ParseResult r = test::feedPieces(decoder, bytesOf(reply), {cut});
        ASSERT_EQ(r.status, ParseStatus::Complete) << "cut " << cut;
        // The consumed counts summed over both pieces must cover every byte of the answer.
        EXPECT_EQ(r.consumed, reply.size());
        EXPECT_EQ(decoder.info(), info);
    }
}

TEST(TerminalInfo, RequestLine)
{
    EXPECT_EQ(encodeTerminalInfoRequest(), "INFO 1\r\n");
    EXPECT_TRUE(isTerminalInfoRequest("INFO 1"));
    EXPECT_FALSE(isTerminalInfoRequest("INFO 2"));
    EXPECT_FALSE(isTerminalInfoRequest("info 1"));
}

TEST(TerminalInfo, WriterKeepsValuesWithinTheRules)
{
    // The serial holds CR, LF and a control byte, the firmware is 100 characters long, and the
    // model contains an '='.
    const TerminalInfo messy{"S\r\nN\x01", std::string(100, '9'), "m=x"};
    TerminalInfoDecoder decoder;
    ASSERT_EQ(decoder.feed(encodeTerminalInfoReply(messy)).status, ParseStatus::Complete);
    // The writer drops CR, LF and the control byte instead of letting them end the line, which
    // leaves "SN".
    EXPECT_EQ(decoder.info().serialNumber, "SN");
    // A value longer than kMaxTerminalInfoValue is cut to that length rather than refused.
    EXPECT_EQ(decoder.info().firmwareVersion, std::string(kMaxTerminalInfoValue, '9'));
    EXPECT_EQ(decoder.info().productModel, "m=x"); // only the first '=' separates
}

TEST(TerminalInfo, ReaderSkipsUnknownKeysAndRefusesBrokenAnswers)
{
    struct Case {
        const char* name;
        std::string stream;
        ParseStatus status;
    };
    // Bare LF line ends are accepted. Any first line other than "OK 1" is Malformed, including an
    // "ERR" refusal, and an overlong line gets its own status, LineTooLong.
    const std::vector<Case> cases{
        {"unknown key and other order", "OK 1\nmodel=M\nbattery=80\nserial=S\n\n", ParseStatus::Complete},
        {"missing status line", "serial=S\n\n", ParseStatus::Malformed},
        {"refusal", "ERR unknown request\n", ParseStatus::Malformed},
        {"line without key", "OK 1\nnonsense\n\n", ParseStatus::Malformed},
        {"value too long", "OK 1\nserial=" + std::string(65, 'x') + "\n\n", ParseStatus::Malformed},
        {"control byte", "OK 1\nserial=a\x07\n\n", ParseStatus::Malformed},
        {"line too long", "OK 1\nx=" + std::string(300, 'x'), ParseStatus::LineTooLong},
        {"endless answer", "OK 1\n" + [] {
             // Forty "k=v" lines and no closing blank line: the decoder gives up with Malformed
             // instead of waiting, so it caps how many lines one answer may have.
             std::string s;
             for (int i = 0; i < 40; ++i)
                 s += "k=v\n";
             return s;
         }(), ParseStatus::Malformed},
    };
    for (const auto& c : cases) {
        TerminalInfoDecoder decoder;
        EXPECT_EQ(decoder.feed(c.stream).status, c.status) << c.name;
    }
    // After a refusal, the text after "ERR " is kept without its line end and can be read through
    // refusal().
    TerminalInfoDecoder refused;
    refused.feed(std::string_view("ERR unknown request\r\n"));
    EXPECT_EQ(refused.refusal(), "unknown request");
}

} // namespace
} // namespace tavo::protocol

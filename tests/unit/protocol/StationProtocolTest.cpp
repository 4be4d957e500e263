/*
 * Checks the line-based station protocol in both directions. Encoders write each field on its own
 * CRLF-terminated line. StationRequestDecoder rebuilds requests from a byte stream that arrives in
 * arbitrary pieces, parseCommandNumber decides which command lines count as numbers, and
 * StationReplyDecoder collects as many reply lines as the given command is answered with. Request
 * decoding follows a feed, request(), next() cycle on one connection, and an error ends that
 * cycle.
 */
#include "FragmentFeeding.h"
#include "StationCodec.h"
#include "StationRequestDecoder.h"

#include <gtest/gtest.h>

namespace tavo::protocol {
namespace {

// Builds what a command 1 exchange decodes to: a mode line "1" followed by the template line,
// matching the bytes the encoder test below expects.
StationRequest identify(std::string tpl)
{
    StationRequest r;
    r.command = 1;
    r.mode = "1";
    r.templateText = std::move(tpl);
    return r;
}

// Command 2 carries three argument lines in a fixed order: user, verification text, then
// registration text.
StationRequest store(std::string user, std::string ver, std::string reg)
{
    StationRequest r;
    r.command = 2;
    r.userId = std::move(user);
    r.verificationText = std::move(ver);
    r.registrationText = std::move(reg);
    return r;
}

// Builds a request with only a command line, or a command plus a user ID line as command 4 has;
// all other fields stay default so that equality with decoded requests holds.
StationRequest simple(int command, std::string user = {})
{
    StationRequest r;
    r.command = command;
    r.userId = std::move(user);
    return r;
}

// Decodes a whole stream of exchanges fed in two pieces; stops at the first error.
std::vector<StationRequest> decodeAll(std::string_view stream, std::size_t cut, ParseStatus* last = nullptr)
{
    StationRequestDecoder decoder;
    std::vector<StationRequest> out;
    ParseStatus status = ParseStatus::NeedMore;
    // Always two pieces: cut 0 gives an empty first piece and a cut equal to the size gives an
    // empty second one, so both ends of the stream are covered.
    for (std::string_view piece : {stream.substr(0, cut), stream.substr(cut)}) {
        // Feeding repeats while bytes remain because one feed may stop at the end of an exchange;
        // once an error is seen, nothing more is fed, including the second piece.
        while (!piece.empty() && !isError(status)) {
            const ParseResult r = decoder.feed(piece);
            status = r.status;
            piece.remove_prefix(r.consumed);
            // Only a Complete result yields a request, and next() is called before feeding resumes
            // so the following exchange starts fresh.
            if (r.status == ParseStatus::Complete) {
                out.push_back(decoder.request());
                decoder.next();
            }
        }
    }
    // Hands back the status of the last feed call, which lets a caller tell an error stop from a
    // normal end.
    if (last)
        *last = status;
    return out;
}

TEST(StationRequestEncoder, WritesTheExchangesLineByLine)
{
    // The identify request starts with command 1 and mode 1 before the template, and command 3 has
    // no argument lines at all.
    EXPECT_EQ(encodeIdentifyRequest("TPL+/="), "1\r\n1\r\nTPL+/=\r\n");
    EXPECT_EQ(encodeStoreFingerRequest("00012", "VER", "REG"), "2\r\n00012\r\nVER\r\nREG\r\n");
    EXPECT_EQ(encodeNextUserIdRequest(), "3\r\n");
    EXPECT_EQ(encodeCheckUserIdRequest("12"), "4\r\n12\r\n");
}

TEST(StationReplyEncoder, WritesTheReplyLines)
{
    EXPECT_EQ(encodeIdentifyReply("00012", "ANNA"), "00012\r\nANNA\r\n");
    EXPECT_EQ(encodeIdentifyReply("00012", ""), "00012\r\n\r\n"); // matched but not valid
    // An ID of -1 or an empty ID means no match; both write -1 and a blank name line, and the name
    // that was passed is dropped.
    EXPECT_EQ(encodeIdentifyReply("-1", "ignored"), "-1\r\n\r\n");
    EXPECT_EQ(encodeIdentifyReply("", "ignored"), "-1\r\n\r\n");
    EXPECT_EQ(encodeStoreFingerReply(StoreOutcome::Stored), "True\r\n");
    EXPECT_EQ(encodeStoreFingerReply(StoreOutcome::AlreadyEnrolled), "Enrolled\r\n");
    EXPECT_EQ(encodeStoreFingerReply(StoreOutcome::NotStored), "False\r\n");
    EXPECT_EQ(encodeNextUserIdReply("00013"), "00013\r\n");
    EXPECT_EQ(encodeNextUserIdReply(""), "\r\n"); // above 99999 pads to nothing
    EXPECT_EQ(encodeCheckUserIdReply(false), "0\r\n");
    EXPECT_EQ(encodeCheckUserIdReply(true), "1\r\n");
}

TEST(StationRequestDecoder, ConnectionOfManyExchangesAtEverySplitPoint)
{
    const std::vector<StationRequest> expected{identify("AAAA"), simple(5), store("00012", "VV", "RR"), simple(3),
                                               simple(4, "00012"), simple(4, "12"), simple(-7)};
    std::string stream;
    for (const auto& r : expected)
        stream += encodeStationRequest(r);
    // Every split point from 0 to the full length, inclusive, must decode the same seven requests,
    // including commands 5 and -7, which carry only the command line.
    for (std::size_t cut = 0; cut <= stream.size(); ++cut)
        EXPECT_EQ(decodeAll(stream, cut), expected) << "cut " << cut;
}

TEST(StationRequestDecoder, PlainLfFromAStationReadsTheSame)
{
    const std::string stream = "2\n00012\nVV\r\nRR\n4\n12\r\n";
    // Bare LF and CRLF may mix within one stream; cut 3 ends the first piece in the middle of the
    // user ID line.
    EXPECT_EQ(decodeAll(stream, 3), (std::vector<StationRequest>{store("00012", "VV", "RR"), simple(4, "12")}));
}

TEST(StationRequestDecoder, CommandThatIsNotANumberEndsTheConnection)
{
    // Each stream has a valid command 3 first, then a line that is not a number: a word, an empty
    // line, or digits followed by a letter. Only the request before it is kept.
    for (const std::string_view stream : {"3\nHELLO\n3\n", "3\n\n3\n", "3\n4x\n"}) {
        ParseStatus status;
        const auto requests = decodeAll(stream, 1, &status);
        EXPECT_EQ(status, ParseStatus::NotANumber) << stream;
        EXPECT_EQ(requests, std::vector<StationRequest>{simple(3)}) << stream;
    }
}

TEST(StationRequestDecoder, ArgumentLinesAreNotParsed)
{
    // Only the command line must be a number; "4"'s ID goes to the server as received.
    EXPECT_EQ(decodeAll("4\nabc\n", 0), std::vector<StationRequest>{simple(4, "abc")});
}

TEST(StationRequestDecoder, LongTemplateLineEndsTheConnection)
{
    // The constructor argument caps line length at 100 bytes, so the 200-byte template line trips
    // LineTooLong.
    StationRequestDecoder decoder(100);
    const std::string stream = "1\n1\n" + std::string(200, 'T') + "\n";
    const ParseResult r = decoder.feed(stream);
    EXPECT_EQ(r.status, ParseStatus::LineTooLong);
    // next() does not clear an error: the decoder stays in LineTooLong, so the connection cannot
    // go on.
    decoder.next();
    EXPECT_EQ(decoder.status(), ParseStatus::LineTooLong);
}

TEST(StationCommandNumber, ReadsNumbersOnly)
{
    struct Case {
        std::string_view line;
        std::optional<int> number;
    };
    // Accepted are surrounding spaces, one leading sign and leading zeros. Refused are empty or
    // blank lines, decimals, hex, doubled signs and values beyond int; 2147483647 is the largest
    // value accepted.
    const std::vector<Case> cases{
        {"1", 1},          {" 2 ", 2},       {"+3", 3},           {"-1", -1},       {"0004", 4},
        {"", std::nullopt}, {" ", std::nullopt}, {"1.0", std::nullopt}, {"0x1", std::nullopt},
        {"++1", std::nullopt}, {"+-1", std::nullopt}, {"99999999999", std::nullopt}, {"2147483647", 2147483647},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseCommandNumber(c.line), c.number) << "'" << c.line << "'";
}

TEST(StationReplyDecoder, CollectsTheLinesEachCommandGets)
{
    struct Case {
        int command;
        std::string stream;
        std::vector<std::string> lines;
    };
    // Command 1 is answered with two lines, the ID and a possibly blank name, and commands 2 to 4
    // with one line each; lines are stored without their CRLF.
    const std::vector<Case> cases{
        {1, "00012\r\nANNA\r\n", {"00012", "ANNA"}},
        {1, "-1\r\n\r\n", {"-1", ""}},
        {2, "Enrolled\r\n", {"Enrolled"}},
        {3, "00013\r\n", {"00013"}},
        {4, "1\r\n", {"1"}},
    };
    for (const auto& c : cases) {
        for (std::size_t cut = 0; cut <= c.stream.size(); ++cut) {
            // A fresh decoder is made for each split point, since each one is built for a single
            // command's reply.
            StationReplyDecoder decoder(c.command);
            const ParseResult r = test::feedPieces(decoder, test::bytesOf(c.stream), {cut});
            ASSERT_EQ(r.status, ParseStatus::Complete) << c.command << " cut " << cut;
            // All bytes are consumed here only because each stream holds exactly one reply.
            EXPECT_EQ(r.consumed, c.stream.size());
            EXPECT_EQ(decoder.lines(), c.lines);
        }
    }
    // Command 5 gets no reply lines, so its decoder is already Complete before anything is fed.
    EXPECT_EQ(StationReplyDecoder(5).status(), ParseStatus::Complete); // nothing is answered
}

} // namespace
} // namespace tavo::protocol

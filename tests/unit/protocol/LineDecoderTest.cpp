/*
 * Exercises LineDecoder, which cuts a byte stream into lines at LF and drops a single CR right
 * before the LF, and encodeLine, which writes CR LF. Each stream is fed in two pieces, split at
 * every offset, so the results cannot depend on where a socket splits the data. The length limit
 * counts the text without its line end. A line past the limit gives LineTooLong, and later input
 * does not clear it.
 */
#include "FragmentFeeding.h"
#include "LineDecoder.h"

#include <gtest/gtest.h>

namespace tavo::protocol {
namespace {

using test::bytesOf;

// All lines of a stream, fed in two pieces cut at `cut`.
std::vector<std::string> readLines(std::string_view stream, std::size_t cut, ParseStatus* last = nullptr,
                                   std::size_t limit = kMaxLineLength)
{
    LineDecoder decoder(limit);
    // Clamping keeps substr(cut) from throwing when cut is past the end of the stream.
    cut = std::min(cut, stream.size());
    std::vector<std::string> lines;
    ParseStatus status = ParseStatus::NeedMore;
    for (std::string_view piece : {stream.substr(0, cut), stream.substr(cut)}) {
        // A piece is fed again until it is empty, because feed may stop after one line and report
        // in consumed only what it took; the line must be taken before feeding on.
        while (!piece.empty()) {
            const ParseResult r = decoder.feed(piece);
            status = r.status;
            piece.remove_prefix(r.consumed);
            if (r.status == ParseStatus::Complete)
                lines.push_back(decoder.takeLine());
            else if (r.status != ParseStatus::NeedMore)
                break;
        }
        // An error ends reading, so the second piece is never fed to a broken decoder.
        if (isError(status))
            break;
    }
    if (last)
        *last = status;
    return lines;
}

TEST(LineDecoder, EndsAndCarriageReturnsAtEverySplitPoint)
{
    struct Case {
        const char* name;
        std::string_view stream;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases{
        {"LF and CR LF read alike", "4\r\n00012\n", {"4", "00012"}},
        {"empty lines", "\n\r\n", {"", ""}},
        {"CR not before LF is kept", "a\rb\n", {"a\rb"}},
        {"only the last CR goes", "a\r\r\n", {"a\r"}},
        {"LF CR order leaves the CR on the next line", "x\n\ry\n", {"x", "\ry"}},
        {"unfinished line is not a line", "done\npart", {"done"}},
        {"bytes above 127 pass", "\xE9t\xE9\n", {"\xE9t\xE9"}},
    };
    for (const auto& c : cases)
        for (std::size_t cut = 0; cut <= c.stream.size(); ++cut)
            EXPECT_EQ(readLines(c.stream, cut), c.lines) << c.name << " cut " << cut;
}

TEST(LineDecoder, LimitCountsTheTextWithoutItsLineEnd)
{
    const std::string atLimit(16, 'a');
    // Sixteen 'a' plus either line end fits a limit of 16, and one more 'b' fails at every cut,
    // including cuts that put the CR or LF in the later piece. Cut goes up to 18, the length of
    // the longest stream.
    for (const std::string end : {"\n", "\r\n"}) {
        for (std::size_t cut = 0; cut <= 18; ++cut) {
            ParseStatus status;
            EXPECT_EQ(readLines(atLimit + end, cut, &status, 16), std::vector<std::string>{atLimit});
            EXPECT_EQ(status, ParseStatus::Complete);
            readLines(atLimit + "b" + end, cut, &status, 16);
            EXPECT_EQ(status, ParseStatus::LineTooLong) << "cut " << cut;
        }
    }
}

TEST(LineDecoder, EndlessLineIsRefusedWithoutBufferingIt)
{
    LineDecoder decoder(1024);
    const std::string chunk(1000, 'z');
    // After 1000 bytes the line is still pending. The next 1000 would take it past 1024, so the
    // decoder reports LineTooLong, consumes none of them and holds at most limit + 1 bytes instead
    // of 2000.
    ParseResult r = decoder.feed(chunk);
    EXPECT_EQ(r.status, ParseStatus::NeedMore);
    r = decoder.feed(chunk);
    EXPECT_EQ(r.status, ParseStatus::LineTooLong);
    EXPECT_EQ(r.consumed, 0u);
    EXPECT_LE(decoder.pendingSize(), 1025u);
    EXPECT_EQ(decoder.feed(std::string_view("\n")).status, ParseStatus::LineTooLong); // stays broken
}

TEST(LineDecoder, DefaultLimitCarriesTheLargestTemplateText)
{
    // A template of the most minutiae the engine writes is about 6.2 KB, 8.2 KB as Base64.
    const std::string templateText(8300, 'Q');
    LineDecoder decoder;
    // 8300 bytes exceed the 8.2 KB text, so the default kMaxLineLength must be at least that
    // large.
    EXPECT_EQ(decoder.feed(templateText + "\r\n").status, ParseStatus::Complete);
    EXPECT_EQ(decoder.takeLine(), templateText);
}

TEST(LineEncoder, WritesCrLfAndKeepsLineBreaksOut)
{
    EXPECT_EQ(encodeLine("00012"), "00012\r\n");
    EXPECT_EQ(encodeLine(""), "\r\n");
    // CR and LF inside the text are removed rather than escaped, so "AN\r\nNA\n" goes out as the
    // single line "ANNA".
    EXPECT_EQ(encodeLine("AN\r\nNA\n"), "ANNA\r\n");
}

} // namespace
} // namespace tavo::protocol

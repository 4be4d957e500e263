/*
 * Checks the binary request terminals send. It starts with a four-byte little-endian Length
 * counting the bytes after it and a two-byte command, then the fields that command carries, with
 * the image last for commands 1 and 2. Encoders write this layout, and TerminalRequestDecoder
 * rebuilds a TerminalRequest from bytes arriving in any pieces, stopping at the first
 * out-of-bounds Length or ImageSize without reading further. One decoder takes one request;
 * reset() clears an error, and after takeRequest() the status is back to NeedMore.
 */
#include "FragmentFeeding.h"
#include "LittleEndian.h"
#include "TerminalRequestDecoder.h"
#include "TerminalRequestEncoder.h"

#include <gtest/gtest.h>

namespace tavo::protocol {
namespace {

using test::feedPieces;

// Leaves length unset; tests fill it in from the encoded size before comparing.
TerminalRequest makeRequest(std::uint16_t command, std::uint8_t terminal, std::uint32_t user, std::uint8_t sample,
                            std::vector<std::uint8_t> image)
{
    TerminalRequest r;
    r.command = command;
    r.terminalNo = terminal;
    r.userId = user;
    r.sampleNo = sample;
    r.image = std::move(image);
    return r;
}

// One request of every command, with values whose bytes differ so that a swapped or shifted field
// shows. Only fields that the command carries are set.
std::vector<TerminalRequest> everyCommand()
{
    // Commands 1 and 2 appear with several image sizes, including empty. User IDs 0x89ABCDEF and
    // 0xFFFFFFFF reach the top of the unsigned 32-bit range. Commands 7 and 0xFFFF carry no fields
    // beyond the command.
    return {
        makeRequest(1, 7, 0, 0, {1, 2, 3, 4, 5}),
        makeRequest(1, 8, 0x89ABCDEF, 0, {9, 8, 7}),
        makeRequest(2, 9, 12, 3, {0, 255, 0, 255}),
        makeRequest(2, 9, 12, 1, {}),
        makeRequest(3, 200, 0, 0, {}),
        makeRequest(4, 1, 99999, 0, {}),
        makeRequest(5, 2, 0, 0, {}),
        makeRequest(6, 3, 0xFFFFFFFF, 0, {}),
        makeRequest(7, 0, 0, 0, {}),
        makeRequest(0xFFFF, 0, 0, 0, {}),
    };
}

// Gives the four little-endian bytes of v, so Length and ImageSize fields, negative ones included,
// can be written by hand.
std::vector<std::uint8_t> le32(std::int32_t v)
{
    std::vector<std::uint8_t> out;
    appendI32(out, v);
    return out;
}

TEST(TerminalRequestLayout, VerifyBytesAreLittleEndianAtTheirOffsets)
{
    const std::vector<std::uint8_t> image{0xAA, 0xBB};
    // 13 = 2 command + 1 terminal + 4 user + 4 image size + 2 image bytes; user 0x04030201 comes
    // out as 01 02 03 04.
    const auto bytes = encodeVerifyRequest(5, 0x04030201, image);
    const std::vector<std::uint8_t> expected{
        13, 0, 0, 0,             // Length: bytes after the Length field
        1, 0,                    // Command
        5,                       // TerminalNo
        0x01, 0x02, 0x03, 0x04,  // UserId
        2, 0, 0, 0,              // ImageSize
        0xAA, 0xBB};
    EXPECT_EQ(bytes, expected);
}

TEST(TerminalRequestLayout, RegisterPutsSampleNoBeforeTheImage)
{
    const std::vector<std::uint8_t> image{0x11};
    const auto bytes = encodeRegisterRequest(1, 300, 2, image);
    // User 300 is 2C 01 00 00. The sample number 2 sits after ImageSize 1 and just before the
    // single image byte, giving Length 13.
    const std::vector<std::uint8_t> expected{13, 0, 0, 0, 2, 0, 1, 0x2C, 0x01, 0, 0, 1, 0, 0, 0, 2, 0x11};
    EXPECT_EQ(bytes, expected);
}

TEST(TerminalRequestLayout, ShortRequests)
{
    // Length 3 covers only the command and terminal; check-id and card add a four-byte value, so
    // card 0x0100 is written 00 01 00 00.
    EXPECT_EQ(encodeNextUserIdRequest(4), (std::vector<std::uint8_t>{3, 0, 0, 0, 3, 0, 4}));
    EXPECT_EQ(encodeCheckUserIdRequest(4, 12), (std::vector<std::uint8_t>{7, 0, 0, 0, 4, 0, 4, 12, 0, 0, 0}));
    EXPECT_EQ(encodeDnsRequest(4), (std::vector<std::uint8_t>{3, 0, 0, 0, 5, 0, 4}));
    EXPECT_EQ(encodeCardRequest(4, 0x0100), (std::vector<std::uint8_t>{7, 0, 0, 0, 6, 0, 4, 0, 1, 0, 0}));
}

TEST(TerminalRequestDecoder, EveryCommandSurvivesEverySplitPoint)
{
    for (const TerminalRequest& original : everyCommand()) {
        const auto bytes = encodeTerminalRequest(original);
        for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
            TerminalRequestDecoder decoder;
            const ParseResult r = feedPieces(decoder, bytes, {cut});
            ASSERT_EQ(r.status, ParseStatus::Complete) << "command " << original.command << " cut " << cut;
            EXPECT_EQ(r.consumed, bytes.size());
            TerminalRequest expected = original;
            // The decoder stores Length in the request, and it equals the encoded size minus its
            // own four bytes.
            expected.length = static_cast<std::int32_t>(bytes.size() - 4);
            EXPECT_EQ(decoder.request(), expected) << "command " << original.command << " cut " << cut;
        }
    }
}

TEST(TerminalRequestDecoder, ByteByByteFeedingResumes)
{
    for (const TerminalRequest& original : everyCommand()) {
        const auto bytes = encodeTerminalRequest(original);
        TerminalRequestDecoder decoder;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            // One-byte spans check that partial field bytes are kept across calls: each byte is
            // taken, and only the last one completes the request.
            const ParseResult r = decoder.feed(std::span(bytes).subspan(i, 1));
            ASSERT_EQ(r.consumed, 1u);
            ASSERT_EQ(r.status, i + 1 == bytes.size() ? ParseStatus::Complete : ParseStatus::NeedMore) << i;
        }
        EXPECT_EQ(decoder.request().image, original.image);
    }
}

TEST(TerminalRequestDecoder, LeavesBytesAfterTheRequestUnconsumed)
{
    auto bytes = encodeCheckUserIdRequest(1, 5);
    const std::size_t size = bytes.size();
    // Two extra bytes trail the request.
    bytes.insert(bytes.end(), {0xDE, 0xAD});
    TerminalRequestDecoder decoder;
    const ParseResult r = decoder.feed(bytes);
    EXPECT_EQ(r.status, ParseStatus::Complete);
    EXPECT_EQ(r.consumed, size);
    EXPECT_EQ(decoder.feed(bytes).consumed, 0u); // one request per connection
}

struct BadHeaderCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    ParseStatus status;
    std::size_t consumed; // where the decoder stopped: nothing after the bad field is read
};

std::vector<std::uint8_t> concat(std::initializer_list<std::vector<std::uint8_t>> parts)
{
    std::vector<std::uint8_t> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST(TerminalRequestDecoder, RefusesLengthsAndImageSizesOutsideTheirBounds)
{
    // Command 1, terminal 1, user 0 take seven bytes, so ImageSize fills offsets 11 to 14 and a
    // refusal stops at 15.
    const std::vector<std::uint8_t> verifyHead{1, 0, 1, 0, 0, 0, 0};
    // Command 2, terminal 1, user 5. Here the refusal stops one byte later, at 16, because the
    // sample byte after ImageSize is read before the size is judged.
    const std::vector<std::uint8_t> registerHead{2, 0, 1, 5, 0, 0, 0};
    // Length cases stop right after the four Length bytes, whatever follows. The image cases
    // declare a Length of 20, within bounds, so only ImageSize is judged.
    const std::vector<BadHeaderCase> cases{
        {"length zero", concat({le32(0), {1, 0, 1}}), ParseStatus::LengthNotPositive, 4},
        {"length negative", concat({le32(-1), {1, 0}}), ParseStatus::LengthNotPositive, 4},
        {"length minimum int", le32(INT32_MIN), ParseStatus::LengthNotPositive, 4},
        {"length huge", concat({le32(kMaxRequestLength + 1), {1, 0}}), ParseStatus::LengthTooLarge, 4},
        {"image negative", concat({le32(20), verifyHead, le32(-5), {1, 2}}), ParseStatus::BadImageSize, 15},
        {"image too large", concat({le32(20), verifyHead, le32(kMaxImageSize + 1)}), ParseStatus::BadImageSize, 15},
        {"register image too large", concat({le32(20), registerHead, le32(INT32_MAX), {1}}),
         ParseStatus::BadImageSize, 16},
    };
    for (const auto& c : cases) {
        // The same status and stopping point must come out at every split, so the bounds checks
        // cannot depend on how the bytes arrive.
        for (std::size_t cut = 0; cut <= c.bytes.size(); ++cut) {
            TerminalRequestDecoder decoder;
            const ParseResult r = feedPieces(decoder, c.bytes, {cut});
            EXPECT_EQ(r.status, c.status) << c.name << " cut " << cut;
            EXPECT_EQ(r.consumed, c.consumed) << c.name << " cut " << cut;
        }
    }
}

TEST(TerminalRequestDecoder, AcceptsTheLargestImage)
{
    // An image of exactly kMaxImageSize must pass; the case one byte larger is refused in the test
    // above.
    TerminalRequest request = makeRequest(1, 1, 0, 0, std::vector<std::uint8_t>(kMaxImageSize, 0x5A));
    const auto bytes = encodeTerminalRequest(request);
    TerminalRequestDecoder decoder;
    // Several split offsets make the large image arrive in more than one piece.
    const ParseResult r = feedPieces(decoder, bytes, {100, 70000, 3000000});
    ASSERT_EQ(r.status, ParseStatus::Complete);
    EXPECT_EQ(decoder.request().image.size(), static_cast<std::size_t>(kMaxImageSize));
}

TEST(TerminalRequestDecoder, TruncatedRequestStaysIncomplete)
{
    const auto bytes = encodeVerifyRequest(1, 0, std::vector<std::uint8_t>(50, 1));
    TerminalRequestDecoder decoder;
    // Everything but the last image byte is taken, and the decoder waits for more rather than
    // completing with a short image.
    const ParseResult r = decoder.feed(std::span(bytes).first(bytes.size() - 1));
    EXPECT_EQ(r.status, ParseStatus::NeedMore);
    EXPECT_EQ(r.consumed, bytes.size() - 1);
}

TEST(TerminalRequestDecoder, ResetStartsAFreshRequest)
{
    TerminalRequestDecoder decoder;
    // A Length of 0 puts the decoder into an error.
    EXPECT_EQ(decoder.feed(le32(0)).status, ParseStatus::LengthNotPositive);
    // reset() clears that error, so the same object can decode a new request.
    decoder.reset();
    const auto bytes = encodeDnsRequest(9);
    EXPECT_EQ(decoder.feed(bytes).status, ParseStatus::Complete);
    // takeRequest() hands the request over and returns the decoder to NeedMore.
    EXPECT_EQ(decoder.takeRequest().terminalNo, 9);
    EXPECT_EQ(decoder.status(), ParseStatus::NeedMore);
}

} // namespace
} // namespace tavo::protocol

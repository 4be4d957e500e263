/*
 * Checks the binary replies sent to terminals. Each reply is a four-byte little-endian length
 * followed by a body whose size depends on the command. Encoders build the bytes,
 * TerminalReplyDecoder reads back the length and collects the body, and the parse functions turn a
 * body into a value only when its size is exactly right. The identity record is the largest body:
 * a four-byte user ID, a twenty-byte name field and twenty reserved zero bytes.
 */
#include "FragmentFeeding.h"
#include "TerminalReplyDecoder.h"
#include "TerminalReplyEncoder.h"

#include <gtest/gtest.h>

namespace tavo::protocol {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(TerminalReplyEncoder, IdentityReplyIsLengthThenFortyFourBytes)
{
    // User 0x0102 shows the byte order: after the length 44 it is written as 02 01 00 00.
    const Bytes bytes = encodeIdentityReply({0x0102, "ANNA"});
    ASSERT_EQ(bytes.size(), 48u);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 8), (Bytes{44, 0, 0, 0, 0x02, 0x01, 0, 0}));
    EXPECT_EQ(Bytes(bytes.begin() + 8, bytes.begin() + 12), (Bytes{'A', 'N', 'N', 'A'}));
    // The name fills 4 of its 20 bytes; the rest of the name field and all the reserved bytes are
    // zero.
    for (std::size_t i = 12; i < bytes.size(); ++i)
        EXPECT_EQ(bytes[i], 0) << "byte " << i << " must be zero fill";
}

TEST(TerminalReplyEncoder, NameLongerThanItsFieldIsCutNotSpilled)
{
    const std::string longName(100, 'x');
    const auto record = encodeIdentityRecord({7, longName});
    EXPECT_EQ(record.size(), kIdentityRecordSize);
    // Only 20 of the 100 characters fit, in bytes 4 to 23. Bytes 24 to 43 stay zero rather than
    // taking the overflow.
    for (std::size_t i = 4; i < 24; ++i)
        EXPECT_EQ(record[i], 'x');
    for (std::size_t i = 24; i < 44; ++i)
        EXPECT_EQ(record[i], 0) << "reserved byte " << i;
    EXPECT_EQ(parseIdentityRecord(record)->userName, std::string(20, 'x'));
}

TEST(TerminalReplyEncoder, NobodyIsAllZeros)
{
    // A default record, user 0 with no name, gives a 48-byte reply in which only the length byte
    // 44 is non-zero.
    Bytes expected(48, 0);
    expected[0] = 44;
    EXPECT_EQ(encodeIdentityReply({}), expected);
}

TEST(TerminalReplyEncoder, ShortReplies)
{
    struct Case {
        const char* name;
        Bytes actual;
        Bytes expected;
    };
    // Two servers give an eight-byte body, four octets per server.
    const std::vector<Ipv4Octets> dns{{{10, 0, 0, 1}}, {{192, 168, 1, 254}}};
    // The enroll body is two bytes per state, as listed. 70000 is 0x011170, so it is written 70 11
    // 01 00. An empty DNS table and an unknown command both give length 0 and no body.
    const std::vector<Case> cases{
        {"enroll rejected", encodeEnrollReply(EnrollState::Rejected), {2, 0, 0, 0, 1, 3}},
        {"enroll continue", encodeEnrollReply(EnrollState::Continue), {2, 0, 0, 0, 0, 2}},
        {"enroll done", encodeEnrollReply(EnrollState::Succeeded), {2, 0, 0, 0, 0, 0}},
        {"enroll failed", encodeEnrollReply(EnrollState::Failed), {2, 0, 0, 0, 0, 1}},
        {"next id", encodeNextUserIdReply(70000), {4, 0, 0, 0, 0x70, 0x11, 0x01, 0}},
        {"id free", encodeCheckUserIdReply(false), {1, 0, 0, 0, 0}},
        {"id taken", encodeCheckUserIdReply(true), {1, 0, 0, 0, 1}},
        {"dns two", encodeDnsReply(dns), {8, 0, 0, 0, 10, 0, 0, 1, 192, 168, 1, 254}},
        {"dns none", encodeDnsReply({}), {0, 0, 0, 0}},
        {"unknown command", encodeEmptyReply(), {0, 0, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.name;
}

TEST(TerminalReplyEncoder, ParsesDnsTableTexts)
{
    struct Case {
        const char* text;
        std::optional<Ipv4Octets> octets;
    };
    // A text must have exactly four dot-separated decimal parts, each from 0 to 255. Leading zeros
    // are read as decimal. Any space, sign, empty part or four-digit part makes the whole text
    // refused.
    const std::vector<Case> cases{
        {"8.8.4.4", Ipv4Octets{8, 8, 4, 4}},
        {"255.255.255.255", Ipv4Octets{255, 255, 255, 255}},
        {"010.0.0.1", Ipv4Octets{10, 0, 0, 1}},
        {"256.1.1.1", std::nullopt},
        {"1.2.3", std::nullopt},
        {"1.2.3.4.5", std::nullopt},
        {"1..3.4", std::nullopt},
        {" 1.2.3.4", std::nullopt},
        {"1.2.3.4 ", std::nullopt},
        {"1.2.3.-4", std::nullopt},
        {"1000.2.3.4", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseIpv4Octets(c.text), c.octets) << c.text;
}

TEST(TerminalReplyDecoder, EveryReplySurvivesEverySplitPoint)
{
    const std::vector<Ipv4Octets> dns{{{1, 2, 3, 4}}};
    const std::vector<Bytes> replies{encodeIdentityReply({42, "BOB"}), encodeEnrollReply(EnrollState::Rejected),
                                     encodeNextUserIdReply(13), encodeCheckUserIdReply(true), encodeDnsReply(dns),
                                     encodeEmptyReply()};
    for (const Bytes& reply : replies) {
        // Every split of every reply must rebuild the same body, which is the reply without its
        // four length bytes.
        for (std::size_t cut = 0; cut <= reply.size(); ++cut) {
            TerminalReplyDecoder decoder;
            const ParseResult r = test::feedPieces(decoder, reply, {cut});
            ASSERT_EQ(r.status, ParseStatus::Complete) << "cut " << cut;
            EXPECT_EQ(r.consumed, reply.size());
            EXPECT_EQ(decoder.body(), Bytes(reply.begin() + 4, reply.end()));
        }
    }
}

TEST(TerminalReplyDecoder, BodiesParseBackToValues)
{
    EXPECT_EQ(parseIdentityRecord(encodeIdentityRecord({42, "BOB"})), (IdentityRecord{42, "BOB"}));
    EXPECT_EQ(parseEnrollReply(Bytes{1, 3}), (EnrollReply{1, 3}));
    EXPECT_EQ(parseNextUserIdReply(Bytes{0x10, 0x27, 0, 0}), 10000);
    EXPECT_EQ(parseCheckUserIdReply(Bytes{0}), false);
    // Eight bytes give two servers, in the order they were written.
    const auto dns = parseDnsReply(Bytes{1, 2, 3, 4, 5, 6, 7, 8});
    ASSERT_TRUE(dns);
    EXPECT_EQ(*dns, (std::vector<Ipv4Octets>{{{1, 2, 3, 4}}, {{5, 6, 7, 8}}}));
}

TEST(TerminalReplyDecoder, WrongBodySizesAreRefused)
{
    // Each parser accepts only its exact body size: 44 for identity, 2 for enroll, 4 for a user
    // number and 1 for the check. A DNS body of 5 bytes, which cannot hold whole four-byte
    // entries, is refused.
    EXPECT_FALSE(parseIdentityRecord(Bytes(43)));
    EXPECT_FALSE(parseIdentityRecord(Bytes(45)));
    EXPECT_FALSE(parseEnrollReply(Bytes(3)));
    EXPECT_FALSE(parseNextUserIdReply(Bytes(0)));
    EXPECT_FALSE(parseCheckUserIdReply(Bytes(2)));
    EXPECT_FALSE(parseDnsReply(Bytes(5)));
}

TEST(TerminalReplyDecoder, RefusesNegativeAndHugeLengths)
{
    // FF FF FF FF reads as -1 and 00 00 00 7F as 0x7F000000. Both are refused right after the
    // length field, so the two body bytes of the second case are never taken.
    for (const Bytes& bytes : {Bytes{0xFF, 0xFF, 0xFF, 0xFF}, Bytes{0, 0, 0, 0x7F, 1, 2}}) {
        TerminalReplyDecoder decoder;
        const ParseResult r = decoder.feed(bytes);
        EXPECT_EQ(r.status, ParseStatus::BadReplyLength);
        EXPECT_EQ(r.consumed, 4u);
    }
}

} // namespace
} // namespace tavo::protocol

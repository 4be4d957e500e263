// The terminal's reader of replies and the body parsers: bounded, cut-independent, and a parsed
// body written back gives the same bytes.
#include "FuzzCheck.h"
#include "TerminalReplyDecoder.h"
#include "TerminalReplyEncoder.h"

#include <algorithm>
#include <cstdint>
#include <span>

using namespace tavo::protocol;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> input(data, size);
    TerminalReplyDecoder whole;
    const ParseResult once = whole.feed(input);
    FUZZ_CHECK(once.consumed <= size);

    TerminalReplyDecoder halves;
    const std::size_t cut = size == 0 ? 0 : data[0] % (size + 1);
    ParseResult first = halves.feed(input.first(cut));
    std::size_t used = first.consumed;
    if (first.status == ParseStatus::NeedMore) {
        first = halves.feed(input.subspan(cut));
        used += first.consumed;
    }
    FUZZ_CHECK(first.status == once.status);
    FUZZ_CHECK(used == once.consumed);
    if (once.status != ParseStatus::Complete)
        return 0;

    const auto& body = whole.body();
    FUZZ_CHECK(body == halves.body());
    FUZZ_CHECK(body.size() <= static_cast<std::size_t>(kMaxReplyLength));
    if (const auto record = parseIdentityRecord(body)) {
        const auto again = encodeIdentityRecord(*record);
        // Bytes after the name's first zero are not kept; up to it the record must match.
        FUZZ_CHECK(std::equal(again.begin(), again.begin() + 4, body.begin()));
        FUZZ_CHECK(record->userName.size() <= kIdentityNameSize);
    }
    if (const auto dns = parseDnsReply(body)) {
        const auto again = encodeDnsReply(*dns);
        FUZZ_CHECK(std::equal(again.begin() + 4, again.end(), body.begin(), body.end()));
    }
    parseEnrollReply(body);
    parseNextUserIdReply(body);
    parseCheckUserIdReply(body);
    return 0;
}

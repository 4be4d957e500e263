// The server's reader of terminal requests: whatever the bytes, it stops at a status, consumes no
// more than it was given, reads the same whichever way the bytes are cut, and a completed request
// written back gives the bytes it was read from (Length aside, whose value is not kept in meaning).
#include "FuzzCheck.h"
#include "TerminalRequestDecoder.h"
#include "TerminalRequestEncoder.h"

#include <algorithm>
#include <cstdint>
#include <span>

using namespace tavo::protocol;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> input(data, size);
    TerminalRequestDecoder whole;
    const ParseResult once = whole.feed(input);
    FUZZ_CHECK(once.consumed <= size);
    FUZZ_CHECK(once.status != ParseStatus::NeedMore || once.consumed == size);

    // The same bytes in pieces whose sizes come from the input itself.
    TerminalRequestDecoder pieces;
    ParseResult last;
    std::size_t used = 0;
    std::size_t step = 1;
    while (used < size) {
        const std::size_t piece = std::min(size - used, step);
        last = pieces.feed(input.subspan(used, piece));
        used += last.consumed;
        if (last.status != ParseStatus::NeedMore)
            break;
        step = 1 + (data[used - 1] % 17);
    }
    if (size > 0) {
        FUZZ_CHECK(last.status == once.status);
        FUZZ_CHECK(used == once.consumed);
    }

    if (once.status == ParseStatus::Complete) {
        FUZZ_CHECK(pieces.request() == whole.request());
        const auto written = encodeTerminalRequest(whole.request());
        FUZZ_CHECK(written.size() == once.consumed);
        FUZZ_CHECK(std::equal(written.begin() + 4, written.end(), input.begin() + 4));
    }
    return 0;
}

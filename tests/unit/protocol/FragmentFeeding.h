#pragma once
// Feeds a decoder the way a socket would: in pieces, each piece fed until the decoder has taken
// what it wants. Returns the final status and the total consumed count.
#include "ParseStatus.h"

#include <cstdint>
#include <span>
#include <vector>

namespace tavo::protocol::test {

inline std::span<const std::uint8_t> bytesOf(std::string_view text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Cuts the input at the given offsets (ascending) and feeds the pieces in order.
template <class Decoder>
ParseResult feedPieces(Decoder& decoder, std::span<const std::uint8_t> input, const std::vector<std::size_t>& cuts)
{
    ParseResult total;
    std::size_t start = 0;
    std::vector<std::size_t> ends = cuts;
    ends.push_back(input.size());
    for (const std::size_t end : ends) {
        if (end < start)
            continue;
        const ParseResult r = decoder.feed(input.subspan(start, end - start));
        total.status = r.status;
        total.consumed += r.consumed;
        if (r.status != ParseStatus::NeedMore)
            return total;
        start = end;
    }
    return total;
}

} // namespace tavo::protocol::test

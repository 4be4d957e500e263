#pragma once
// What an incremental decoder says after a feed. Every decoder of this library takes bytes and
// answers with a status and the number of bytes it consumed; it never reads beyond the span it is
// given and never keeps more than its own bounds allow, so a hostile peer costs at most that much.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace tavo::protocol {

enum class ParseStatus {
    NeedMore,          // everything given was consumed; the message is not complete yet
    Complete,          // a whole message is ready; bytes after it were left unconsumed
    LengthNotPositive, // a terminal request whose Length is 0 or negative: close without a reply
    LengthTooLarge,    // a terminal request whose Length is beyond any real request
    BadImageSize,      // an ImageSize that is negative or beyond the largest sensor image we take
    BadReplyLength,    // a reply length that is negative or beyond any real reply
    LineTooLong,       // a text line longer than the decoder's limit
    NotANumber,        // a station command line that is not a number: the connection ends
    Malformed,         // anything else the format does not allow
};

struct ParseResult {
    ParseStatus status = ParseStatus::NeedMore;
    std::size_t consumed = 0;
};

inline constexpr bool isError(ParseStatus status)
{
    return status != ParseStatus::NeedMore && status != ParseStatus::Complete;
}

// Text handed to a byte decoder.
inline std::span<const std::uint8_t> asBytes(std::string_view text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// A short English reason, for logs and the simulator's messages.
std::string_view describe(ParseStatus status);

} // namespace tavo::protocol

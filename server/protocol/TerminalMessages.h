#pragma once
// The messages of the terminal port (4368): one binary request and one reply per connection.
//
// Request, little-endian:  int32 Length (> 0; otherwise ignored), uint16 Command, then by command
//   1 verify    uint8 TerminalNo, uint32 UserId (0 = identify), int32 ImageSize N, N image bytes
//   2 register  uint8 TerminalNo, uint32 UserId, int32 ImageSize N, uint8 SampleNo, N image bytes
//   3 next id   uint8 TerminalNo
//   4 check id  uint8 TerminalNo, uint32 UserId
//   5 dns       uint8 TerminalNo
//   6 card      uint8 TerminalNo, uint32 CardNo
//   any other command has no body and is answered with an empty reply.
// Reply: int32 ReplyLength (bytes that follow), then the body of the command.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavo::protocol {

enum class TerminalCommand : std::uint16_t {
    VerifyTemplate = 1,   // identification (UserId 0) or 1:1 verification
    RegisterTemplate = 2, // one sample of a remote enrollment
    RetrieveUserId = 3,   // the next free user number
    ValidateUserId = 4,   // whether a user number is taken
    RetrieveDns = 5,      // the server's name-server addresses
    CardVerification = 6, // always answered "nobody"
};

// Raw pixels of the largest sensor we accept are far below this; a larger ImageSize is a broken or
// hostile peer, and the server must not allocate for it.
inline constexpr std::int32_t kMaxImageSize = 4 * 1024 * 1024;
// Length's value is not used, but one beyond the largest request is refused all the same.
inline constexpr std::int32_t kMaxRequestLength = kMaxImageSize + 64;
// The longest real reply is the name-server list; a few thousand addresses is already absurd.
inline constexpr std::int32_t kMaxReplyLength = 64 * 1024;

inline constexpr std::size_t kHeaderSize = 6;              // Length + Command
inline constexpr std::size_t kIdentityRecordSize = 44;
inline constexpr std::size_t kIdentityNameSize = 20;
inline constexpr std::size_t kIdentityNameOffset = 4;

// The fixed part of a request (header and the fields before the image) for a command code;
// unknown codes have just the header.
std::size_t fixedRequestSize(std::uint16_t command);
bool isKnownCommand(std::uint16_t command);
// Whether a request of this command carries ImageSize and image bytes.
bool carriesImage(std::uint16_t command);

struct TerminalRequest {
    std::int32_t length = 0;  // as received; recomputed by the encoder
    std::uint16_t command = 0;
    std::uint8_t terminalNo = 0;
    std::uint32_t userId = 0; // the CardNo for command 6
    std::uint8_t sampleNo = 0; // command 2 only
    std::vector<std::uint8_t> image;

    bool operator==(const TerminalRequest&) const = default;
};

// The 44-byte answer to commands 1 and 6. userName holds ANSI bytes; only its first 20 bytes fit
// the field, the rest is dropped so the record never grows past 44 bytes.
struct IdentityRecord {
    std::int32_t userId = 0;
    std::string userName;

    bool operator==(const IdentityRecord&) const = default;
};

// The engine's enrollment states as the terminal sees them.
enum class EnrollState : std::uint8_t {
    Succeeded = 0,
    Failed = 1,
    Continue = 2,
    Rejected = 3,
};

struct EnrollReply {
    std::uint8_t qualityFlag = 0; // 1 exactly when the state is Rejected
    std::uint8_t state = 0;       // an EnrollState, kept as received

    bool operator==(const EnrollReply&) const = default;
};

using Ipv4Octets = std::array<std::uint8_t, 4>;

// A full terminal listener answers with a numbered text line instead of a reply and closes, as
// line-oriented servers do; a terminal tells it by the code at the start.
inline constexpr std::string_view kBusyReplyCode = "300 ";

} // namespace tavo::protocol

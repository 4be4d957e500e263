#pragma once
// The terminal's side: reads ReplyLength and the body in fragments, then the body parsers below
// turn it into values. Used by the simulator and the tests.
#include "ParseStatus.h"
#include "TerminalMessages.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tavo::protocol {

class TerminalReplyDecoder {
public:
    ParseResult feed(std::span<const std::uint8_t> input);

    // Valid once feed returned Complete.
    const std::vector<std::uint8_t>& body() const { return m_body; }
    ParseStatus status() const { return m_status; }
    void reset();

private:
    ParseStatus m_status = ParseStatus::NeedMore;
    std::array<std::uint8_t, 4> m_length{};
    std::size_t m_lengthHave = 0;
    std::size_t m_bodyWanted = 0;
    std::vector<std::uint8_t> m_body;
};

// Each parser wants exactly the body size its reply has, and nothing when it differs.
std::optional<IdentityRecord> parseIdentityRecord(std::span<const std::uint8_t> body);
std::optional<EnrollReply> parseEnrollReply(std::span<const std::uint8_t> body);
std::optional<std::int32_t> parseNextUserIdReply(std::span<const std::uint8_t> body);
std::optional<bool> parseCheckUserIdReply(std::span<const std::uint8_t> body);
std::optional<std::vector<Ipv4Octets>> parseDnsReply(std::span<const std::uint8_t> body);

} // namespace tavo::protocol

#pragma once
// Reply bytes of the terminal port, as the server writes them: int32 ReplyLength, then the body.
#include "TerminalMessages.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace tavo::protocol {

// The bare 44 bytes; the name is cut at 20 bytes, never written past the record.
std::array<std::uint8_t, kIdentityRecordSize> encodeIdentityRecord(const IdentityRecord& record);

std::vector<std::uint8_t> encodeIdentityReply(const IdentityRecord& record); // commands 1 and 6
std::vector<std::uint8_t> encodeEnrollReply(EnrollState state);               // flag from the state
std::vector<std::uint8_t> encodeNextUserIdReply(std::int32_t nextUserId);
std::vector<std::uint8_t> encodeCheckUserIdReply(bool exists);
std::vector<std::uint8_t> encodeDnsReply(std::span<const Ipv4Octets> servers);
std::vector<std::uint8_t> encodeEmptyReply(); // unknown commands: four zero bytes

// "a.b.c.d" as the DNS table holds it; nothing for a text that is not four decimal octets.
std::optional<Ipv4Octets> parseIpv4Octets(std::string_view text);

} // namespace tavo::protocol

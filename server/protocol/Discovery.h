#pragma once
// Datagrams of the discovery port (4371). Only the exact three bytes "REQ" ask for an answer;
// anything else from a registered terminal still counts as a sign of life ("REQ ", "req").
#include <cstdint>
#include <span>
#include <string_view>

namespace tavo::protocol {

inline constexpr std::string_view kHeartbeatRequest = "REQ";
inline constexpr std::string_view kHeartbeatReply = "OK";

enum class DatagramKind {
    Heartbeat, // exactly "REQ": refresh and answer "OK" to port 4371 of the sender
    Other,     // refresh only
};

DatagramKind classifyDatagram(std::span<const std::uint8_t> datagram);
// The terminal's check of what came back.
bool isHeartbeatReply(std::span<const std::uint8_t> datagram);

} // namespace tavo::protocol

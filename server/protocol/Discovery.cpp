/*
 * Compares discovery datagrams byte for byte with the fixed heartbeat texts: only an exact match
 * is a heartbeat or a heartbeat reply.
 */
#include "Discovery.h"

#include <algorithm>

namespace tavo::protocol {

namespace {
bool equals(std::span<const std::uint8_t> bytes, std::string_view text)
{
    // The size is compared first, so "REQ " or "RE" never match and std::equal never reads past
    // either side.
    return bytes.size() == text.size() && std::equal(bytes.begin(), bytes.end(), text.begin(), [](std::uint8_t b, char c) {
               return b == static_cast<std::uint8_t>(c);
           });
}
} // namespace

DatagramKind classifyDatagram(std::span<const std::uint8_t> datagram)
{
    return equals(datagram, kHeartbeatRequest) ? DatagramKind::Heartbeat : DatagramKind::Other;
}

bool isHeartbeatReply(std::span<const std::uint8_t> datagram) { return equals(datagram, kHeartbeatReply); }

} // namespace tavo::protocol

/*
 * Builds the reply bytes the server writes. Each encoder starts from withLength, which writes the
 * body size as a little-endian int32, and then appends the body for one command.
 * encodeIdentityRecord lays out the fixed 44-byte record, and parseIpv4Octets turns dotted text
 * into the four octets that encodeDnsReply writes.
 */
#include "TerminalReplyEncoder.h"

#include "LittleEndian.h"

#include <algorithm>
#include <charconv>

namespace tavo::protocol {

std::array<std::uint8_t, kIdentityRecordSize> encodeIdentityRecord(const IdentityRecord& record)
{
    // The array is zero-initialised, so a short name is followed by zero bytes and the tail of the
    // record after the name field stays zero.
    std::array<std::uint8_t, kIdentityRecordSize> out{};
    const auto id = static_cast<std::uint32_t>(record.userId);
    for (std::size_t i = 0; i < 4; ++i)
        out[i] = static_cast<std::uint8_t>((id >> (8 * i)) & 0xFF);
    const std::size_t nameBytes = std::min(record.userName.size(), kIdentityNameSize);
    std::copy_n(record.userName.begin(), nameBytes, out.begin() + kIdentityNameOffset);
    return out;
}

namespace {
std::vector<std::uint8_t> withLength(std::size_t bodySize)
{
    std::vector<std::uint8_t> out;
    out.reserve(4 + bodySize);
    appendI32(out, static_cast<std::int32_t>(bodySize));
    return out;
}
} // namespace

std::vector<std::uint8_t> encodeIdentityReply(const IdentityRecord& record)
{
    auto out = withLength(kIdentityRecordSize);
    const auto body = encodeIdentityRecord(record);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

std::vector<std::uint8_t> encodeEnrollReply(EnrollState state)
{
    auto out = withLength(2);
    // The quality flag is derived from the state and is 1 only for Rejected, so Rejected is sent
    // as 01 03 and Continue as 00 02.
    out.push_back(state == EnrollState::Rejected ? 1 : 0);
    out.push_back(static_cast<std::uint8_t>(state));
    return out;
}

std::vector<std::uint8_t> encodeNextUserIdReply(std::int32_t nextUserId)
{
    auto out = withLength(4);
    appendI32(out, nextUserId);
    return out;
}

std::vector<std::uint8_t> encodeCheckUserIdReply(bool exists)
{
    auto out = withLength(1);
    out.push_back(exists ? 1 : 0);
    return out;
}

std::vector<std::uint8_t> encodeDnsReply(std::span<const Ipv4Octets> servers)
{
    // ReplyLength is four bytes per address; an empty list gives a reply of just the four length
    // bytes.
    auto out = withLength(4 * servers.size());
    for (const auto& octets : servers)
        out.insert(out.end(), octets.begin(), octets.end());
    return out;
}

std::vector<std::uint8_t> encodeEmptyReply() { return withLength(0); }

std::optional<Ipv4Octets> parseIpv4Octets(std::string_view text)
{
    Ipv4Octets octets{};
    const char* pos = text.data();
    const char* end = text.data() + text.size();
    for (std::size_t i = 0; i < 4; ++i) {
        if (i > 0) {
            if (pos == end || *pos != '.')
                return std::nullopt;
            ++pos;
        }
        const char* digitsEnd = pos;
        while (digitsEnd != end && *digitsEnd >= '0' && *digitsEnd <= '9')
            ++digitsEnd;
        // An empty octet or one with more than three digits fails before conversion, so the value
        // converted is at most 999.
        if (digitsEnd == pos || digitsEnd - pos > 3)
            return std::nullopt;
        unsigned value = 0;
        std::from_chars(pos, digitsEnd, value);
        // Three digits can still exceed one octet; for example, "256" converts to 256 and is
        // refused here.
        if (value > 255)
            return std::nullopt;
        octets[i] = static_cast<std::uint8_t>(value);
        pos = digitsEnd;
    }
    // Any text after the fourth octet fails the whole parse, for example "1.2.3.4.5" or a trailing
    // space.
    if (pos != end)
        return std::nullopt;
    return octets;
}

} // namespace tavo::protocol

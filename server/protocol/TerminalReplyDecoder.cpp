/*
 * Reads a terminal reply that may arrive in any fragments. It gathers the four ReplyLength bytes
 * first and checks them against 0..kMaxReplyLength, then collects exactly that many body bytes.
 * The free parse functions then turn a complete body into the value for one command. Once the
 * status leaves NeedMore, further feeds take no bytes until reset.
 */
#include "TerminalReplyDecoder.h"

#include "LittleEndian.h"

#include <algorithm>

namespace tavo::protocol {

ParseResult TerminalReplyDecoder::feed(std::span<const std::uint8_t> input)
{
    std::size_t used = 0;
    // The loop stops as soon as the status leaves NeedMore, so bytes after the reply, or after an
    // error, are left unused and the caller sees this in the returned count.
    while (m_status == ParseStatus::NeedMore && used < input.size()) {
        const auto rest = input.subspan(used);
        if (m_lengthHave < m_length.size()) {
            const std::size_t take = std::min(rest.size(), m_length.size() - m_lengthHave);
            std::copy_n(rest.begin(), take, m_length.begin() + static_cast<std::ptrdiff_t>(m_lengthHave));
            m_lengthHave += take;
            used += take;
            if (m_lengthHave == m_length.size()) {
                const std::int32_t length = readI32(m_length);
                // A negative or oversized length ends decoding before any body byte is reserved or
                // stored.
                if (length < 0 || length > kMaxReplyLength) {
                    m_status = ParseStatus::BadReplyLength;
                    break;
                }
                m_bodyWanted = static_cast<std::size_t>(length);
                m_body.reserve(m_bodyWanted);
                // An empty body completes here without waiting for input that will never come, as
                // with the four zero bytes of an empty reply.
                if (m_bodyWanted == 0)
                    m_status = ParseStatus::Complete;
            }
            continue;
        }
        const std::size_t take = std::min(rest.size(), m_bodyWanted - m_body.size());
        m_body.insert(m_body.end(), rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(take));
        used += take;
        if (m_body.size() == m_bodyWanted)
            m_status = ParseStatus::Complete;
    }
    return {m_status, used};
}

// Replaces the whole object with a fresh one, so every field goes back to its initial value,
// including the partial length bytes.
void TerminalReplyDecoder::reset() { *this = TerminalReplyDecoder(); }

std::optional<IdentityRecord> parseIdentityRecord(std::span<const std::uint8_t> body)
{
    if (body.size() != kIdentityRecordSize)
        return std::nullopt;
    IdentityRecord record;
    record.userId = readI32(body);
    const auto name = body.subspan(kIdentityNameOffset, kIdentityNameSize);
    // The name ends at the first zero byte, or after all 20 bytes when there is none; bytes from
    // offset 24 to 43 are ignored.
    const auto nameEnd = std::find(name.begin(), name.end(), std::uint8_t{0});
    record.userName.assign(name.begin(), nameEnd);
    return record;
}

std::optional<EnrollReply> parseEnrollReply(std::span<const std::uint8_t> body)
{
    if (body.size() != 2)
        return std::nullopt;
    return EnrollReply{body[0], body[1]};
}

std::optional<std::int32_t> parseNextUserIdReply(std::span<const std::uint8_t> body)
{
    if (body.size() != 4)
        return std::nullopt;
    return readI32(body);
}

std::optional<bool> parseCheckUserIdReply(std::span<const std::uint8_t> body)
{
    if (body.size() != 1)
        return std::nullopt;
    // Any nonzero byte counts as "taken", not only 1.
    return body[0] != 0;
}

std::optional<std::vector<Ipv4Octets>> parseDnsReply(std::span<const std::uint8_t> body)
{
    // An empty body is a valid empty list; for example, 8 bytes give two addresses and 6 bytes
    // give nothing.
    if (body.size() % 4 != 0)
        return std::nullopt;
    std::vector<Ipv4Octets> servers(body.size() / 4);
    for (std::size_t i = 0; i < servers.size(); ++i)
        std::copy_n(body.begin() + static_cast<std::ptrdiff_t>(4 * i), 4, servers[i].begin());
    return servers;
}

} // namespace tavo::protocol

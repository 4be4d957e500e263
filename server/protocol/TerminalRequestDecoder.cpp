/*
 * Reads one terminal request in stages. The fixed part grows in steps into a 16-byte buffer: four
 * Length bytes, then the six-byte header, then the command's full fixed size. checkFixedPart
 * judges each stage as it fills, and for commands 1 and 2 the image bytes follow until ImageSize
 * is reached. takeRequest hands over the result and resets the decoder for the next request.
 */
#include "TerminalRequestDecoder.h"

#include "LittleEndian.h"

#include <algorithm>
#include <utility>

namespace tavo::protocol {

ParseResult TerminalRequestDecoder::feed(std::span<const std::uint8_t> input)
{
    std::size_t used = 0;
    while (m_status == ParseStatus::NeedMore && used < input.size()) {
        const auto rest = input.subspan(used);
        if (!m_inImage) {
            // Reads only up to the current stage boundary, so checkFixedPart sees each stage
            // exactly once, at the moment it fills.
            const std::size_t take = std::min(rest.size(), m_fixedWanted - m_fixedHave);
            std::copy_n(rest.begin(), take, m_fixed.begin() + static_cast<std::ptrdiff_t>(m_fixedHave));
            m_fixedHave += take;
            used += take;
            if (m_fixedHave == m_fixedWanted)
                m_status = checkFixedPart();
        } else {
            const std::size_t take = std::min(rest.size(), m_imageWanted - m_request.image.size());
            m_request.image.insert(m_request.image.end(), rest.begin(),
                                   rest.begin() + static_cast<std::ptrdiff_t>(take));
            used += take;
            if (m_request.image.size() == m_imageWanted)
                m_status = ParseStatus::Complete;
        }
    }
    return {m_status, used};
}

// Called whenever the bytes wanted so far are in: judges them and says how many more to read.
ParseStatus TerminalRequestDecoder::checkFixedPart()
{
    const std::span<const std::uint8_t> fixed(m_fixed.data(), m_fixedHave);
    // First stage: only Length is in; its value is range-checked but does not decide how many
    // bytes are read later.
    if (m_fixedHave == 4) {
        m_request.length = readI32(fixed);
        if (m_request.length <= 0)
            return ParseStatus::LengthNotPositive;
        if (m_request.length > kMaxRequestLength)
            return ParseStatus::LengthTooLarge;
        m_fixedWanted = kHeaderSize;
        return ParseStatus::NeedMore;
    }
    if (m_fixedHave == kHeaderSize) {
        m_request.command = readU16(fixed.subspan(4));
        m_fixedWanted = fixedRequestSize(m_request.command);
        // Unknown codes have no body, so they complete right after the header whatever Length
        // announced.
        if (m_fixedWanted == kHeaderSize)
            return ParseStatus::Complete;
        return ParseStatus::NeedMore;
    }
    // Third stage: the command's whole fixed part is in, at fixed offsets: TerminalNo at 6, UserId
    // at 7..10, ImageSize at 11..14 and SampleNo at 15.
    m_request.terminalNo = fixed[6];
    const std::uint16_t command = m_request.command;
    if (command == 1 || command == 2 || command == 4 || command == 6)
        m_request.userId = readU32(fixed.subspan(7));
    if (!carriesImage(command))
        return ParseStatus::Complete;

    // In command 2 ImageSize comes before SampleNo, so both image commands find it at offset 11.
    const std::int32_t imageSize = readI32(fixed.subspan(11));
    if (imageSize < 0 || imageSize > kMaxImageSize)
        return ParseStatus::BadImageSize;
    if (command == 2)
        m_request.sampleNo = fixed[15];
    m_imageWanted = static_cast<std::size_t>(imageSize);
    // Grow with what actually arrives rather than trusting the announced size up front.
    m_request.image.reserve(std::min<std::size_t>(m_imageWanted, 64 * 1024));
    m_inImage = true;
    // A zero-size image completes at once, since no image bytes will arrive to end the stage.
    return m_imageWanted == 0 ? ParseStatus::Complete : ParseStatus::NeedMore;
}

TerminalRequest TerminalRequestDecoder::takeRequest()
{
    // Moves the request out, then reset restores the starting state so the same decoder can read
    // the next request.
    TerminalRequest out = std::move(m_request);
    reset();
    return out;
}

void TerminalRequestDecoder::reset() { *this = TerminalRequestDecoder(); }

} // namespace tavo::protocol

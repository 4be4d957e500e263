#pragma once
// The server's reader of one terminal request. Bytes may arrive in any fragments: feed each one as
// it comes; the decoder keeps what it needs and resumes where the last fragment ended.
//
//   TerminalRequestDecoder decoder;
//   ParseResult r = decoder.feed(bytes);   // NeedMore: read on; Complete: handle decoder.request();
//                                          // an error status: close the connection, no reply
//
// Length 0 or negative is reported as soon as its four bytes are in, without waiting for more;
// ImageSize is checked before a single image byte is stored.
#include "ParseStatus.h"
#include "TerminalMessages.h"

#include <array>
#include <cstdint>
#include <span>

namespace tavo::protocol {

class TerminalRequestDecoder {
public:
    ParseResult feed(std::span<const std::uint8_t> input);

    // Valid once feed returned Complete.
    const TerminalRequest& request() const { return m_request; }
    TerminalRequest takeRequest();

    ParseStatus status() const { return m_status; }
    void reset();

private:
    ParseStatus checkFixedPart();

    ParseStatus m_status = ParseStatus::NeedMore;
    std::array<std::uint8_t, 16> m_fixed{};
    std::size_t m_fixedHave = 0;
    std::size_t m_fixedWanted = 4; // Length first: it is judged before anything else is read
    std::size_t m_imageWanted = 0;
    bool m_inImage = false;
    TerminalRequest m_request;
};

} // namespace tavo::protocol

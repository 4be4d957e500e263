#pragma once
// The server's reader of station exchanges: lines in any fragments, one StationRequest out per
// exchange. After Complete, handle request() and call next() before feeding the bytes that follow.
#include "LineDecoder.h"
#include "ParseStatus.h"
#include "StationMessages.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace tavo::protocol {

class StationRequestDecoder {
public:
    explicit StationRequestDecoder(std::size_t maxLineLength = kMaxLineLength) : m_lines(maxLineLength) {}

    ParseResult feed(std::span<const std::uint8_t> input);
    ParseResult feed(std::string_view input);

    const StationRequest& request() const { return m_request; }
    // Ready for the next exchange on the same connection.
    void next();
    ParseStatus status() const { return m_status; }

private:
    ParseStatus acceptLine(std::string line);

    LineDecoder m_lines;
    ParseStatus m_status = ParseStatus::NeedMore;
    StationRequest m_request;
    bool m_haveCommand = false;
    std::size_t m_argumentsRead = 0;
};

// The command number of a line: decimal digits with an optional sign, blanks around allowed,
// within int range. Nothing for anything else.
std::optional<int> parseCommandNumber(std::string_view line);

} // namespace tavo::protocol

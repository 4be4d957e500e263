/*
 * Reads one station exchange at a time. feedLines splits the input into lines; acceptLine takes
 * the first as the command number and the rest as that command's arguments until
 * stationArgumentLines of them are in. next() clears the request for the following exchange unless
 * the stream has already failed.
 */
#include "StationRequestDecoder.h"

#include <charconv>
#include <utility>

namespace tavo::protocol {

ParseResult StationRequestDecoder::feed(std::span<const std::uint8_t> input)
{
    return feedLines(m_lines, m_status, input, [this](std::string line) { return acceptLine(std::move(line)); });
}

ParseResult StationRequestDecoder::feed(std::string_view input)
{
    return feed(asBytes(input));
}

ParseStatus StationRequestDecoder::acceptLine(std::string line)
{
    if (!m_haveCommand) {
        const auto number = parseCommandNumber(line);
        if (!number)
            return ParseStatus::NotANumber;
        m_request.command = *number;
        m_haveCommand = true;
    } else {
        const int command = m_request.command;
        const std::size_t index = m_argumentsRead++;
        // Only command 4 reaches the last branch, since no other command besides 1 and 2 expects
        // argument lines.
        if (command == 1)
            (index == 0 ? m_request.mode : m_request.templateText) = std::move(line);
        else if (command == 2)
            (index == 0 ? m_request.userId : index == 1 ? m_request.verificationText : m_request.registrationText) =
                std::move(line);
        else
            m_request.userId = std::move(line);
    }
    // This is also checked right after the command line: for 3, or an unknown number such as 9, no
    // arguments are wanted, so the exchange completes at once.
    return m_argumentsRead == stationArgumentLines(m_request.command) ? ParseStatus::Complete : ParseStatus::NeedMore;
}

void StationRequestDecoder::next()
{
    if (isError(m_status))
        return; // a broken stream stays broken: the connection is to end
    m_status = ParseStatus::NeedMore;
    m_request = StationRequest();
    m_haveCommand = false;
    m_argumentsRead = 0;
}

std::optional<int> parseCommandNumber(std::string_view line)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!line.empty() && blank(line.front()))
        line.remove_prefix(1);
    while (!line.empty() && blank(line.back()))
        line.remove_suffix(1);
    // One '+' is allowed. "+-5" is refused here, and "++5" by the check below, because from_chars
    // would accept what is left.
    if (!line.empty() && line.front() == '+') {
        line.remove_prefix(1); // from_chars takes '-' but not '+'
        if (!line.empty() && line.front() == '-')
            return std::nullopt;
    }
    if (line.empty() || line.front() == '+')
        return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), value);
    // Trailing characters, as in "12x", and values beyond int range, which give
    // result_out_of_range, are both refused.
    if (error != std::errc() || end != line.data() + line.size())
        return std::nullopt;
    return value;
}

} // namespace tavo::protocol

#include "LineDecoder.h"

#include <algorithm>
#include <utility>

namespace tavo::protocol {

ParseResult LineDecoder::feed(std::span<const std::uint8_t> input)
{
    if (m_status != ParseStatus::NeedMore)
        return {m_status, 0};
    const auto lf = std::find(input.begin(), input.end(), std::uint8_t{'\n'});
    const auto taken = static_cast<std::size_t>(lf - input.begin());
    // Judge the length before copying, so an endless line never grows the buffer past the limit.
    // The limit counts the text without its line end; one byte more is allowed for a CR we drop.
    if (m_line.size() + taken > m_maxLineLength + 1) {
        m_status = ParseStatus::LineTooLong;
        return {m_status, 0};
    }
    m_line.append(input.begin(), lf);
    if (lf == input.end())
        return {m_status, taken};
    if (!m_line.empty() && m_line.back() == '\r')
        m_line.pop_back();
    if (m_line.size() > m_maxLineLength) {
        m_status = ParseStatus::LineTooLong;
        return {m_status, taken};
    }
    m_status = ParseStatus::Complete;
    return {m_status, taken + 1};
}

ParseResult LineDecoder::feed(std::string_view input)
{
    return feed(asBytes(input));
}

std::string LineDecoder::takeLine()
{
    std::string line = std::move(m_line);
    m_line.clear();
    m_status = ParseStatus::NeedMore;
    return line;
}

void LineDecoder::reset()
{
    m_line.clear();
    m_status = ParseStatus::NeedMore;
}

std::string encodeLine(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 2);
    for (const char c : text)
        if (c != '\r' && c != '\n')
            out.push_back(c);
    out += "\r\n";
    return out;
}

} // namespace tavo::protocol

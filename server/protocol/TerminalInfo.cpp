/*
 * Writes the port 4370 terminal information exchange and reads the answer on the asker's side. The
 * reply writer cuts and strips its values through cleanValue, while TerminalInfoDecoder refuses
 * bad input instead. feedLines hands it lines; acceptLine requires "OK 1" first, then key=value
 * lines until an empty line. The answer is Malformed on too many lines, a line without '=' or a
 * bad value.
 */
#include "TerminalInfo.h"

#include <utility>

namespace tavo::protocol {

namespace {
bool printable(char c) { return c >= 0x20 && c <= 0x7E; }

std::string cleanValue(std::string_view value)
{
    std::string out;
    for (const char c : value) {
        // The size is checked before each byte, so at most kMaxTerminalInfoValue printable bytes
        // are kept and anything after that is dropped.
        if (out.size() == kMaxTerminalInfoValue)
            break;
        if (printable(c))
            out.push_back(c);
    }
    return out;
}

bool validValue(std::string_view value)
{
    if (value.size() > kMaxTerminalInfoValue)
        return false;
    for (const char c : value)
        if (!printable(c))
            return false;
    return true;
}
} // namespace

std::string encodeTerminalInfoRequest() { return encodeLine(kTerminalInfoRequest); }

std::string encodeTerminalInfoReply(const TerminalInfo& info)
{
    return encodeLine("OK 1") + encodeLine("serial=" + cleanValue(info.serialNumber)) +
           encodeLine("firmware=" + cleanValue(info.firmwareVersion)) +
           encodeLine("model=" + cleanValue(info.productModel)) + encodeLine("");
}

std::string encodeTerminalInfoError(std::string_view reason) { return encodeLine("ERR " + cleanValue(reason)); }

bool isTerminalInfoRequest(std::string_view line) { return line == kTerminalInfoRequest; }

ParseResult TerminalInfoDecoder::feed(std::span<const std::uint8_t> input)
{
    return feedLines(m_lines, m_status, input, [this](std::string line) { return acceptLine(std::move(line)); });
}

ParseResult TerminalInfoDecoder::feed(std::string_view input)
{
    return feed(asBytes(input));
}

ParseStatus TerminalInfoDecoder::acceptLine(const std::string& line)
{
    // Every line counts, the status line included, so a terminal that sends endless keys ends as
    // Malformed after 32 lines.
    if (++m_lineCount > kMaxTerminalInfoLines)
        return ParseStatus::Malformed;
    if (!m_haveStatusLine) {
        if (line == "OK 1") {
            m_haveStatusLine = true;
            return ParseStatus::NeedMore;
        }
        // For "ERR busy" the reason is "busy": three letters are dropped, then one space if
        // present, and "ERR" alone gives an empty reason. The status is Malformed either way.
        if (line.starts_with("ERR"))
            m_refusal = cleanValue(std::string_view(line).substr(3).substr(line.size() > 3 && line[3] == ' ' ? 1 : 0));
        return ParseStatus::Malformed;
    }
    if (line.empty())
        return ParseStatus::Complete;
    const auto equals = line.find('=');
    if (equals == std::string::npos)
        return ParseStatus::Malformed;
    const std::string_view key = std::string_view(line).substr(0, equals);
    const std::string_view value = std::string_view(line).substr(equals + 1);
    if (!validValue(value))
        return ParseStatus::Malformed;
    // Unknown keys fall through and are skipped, and a repeated key overwrites the earlier value.
    if (key == "serial")
        m_info.serialNumber = value;
    else if (key == "firmware")
        m_info.firmwareVersion = value;
    else if (key == "model")
        m_info.productModel = value;
    return ParseStatus::NeedMore;
}

} // namespace tavo::protocol

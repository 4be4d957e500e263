/*
 * Writes the station port's text exchanges, one CR LF line per field, and collects a command's
 * reply lines on the station side. Request writers fill a StationRequest and hand it to
 * encodeStationRequest, which writes the command number, then the argument lines in the order
 * StationRequestDecoder reads them. StationReplyDecoder counts finished lines against
 * stationReplyLines for its command.
 */
#include "StationCodec.h"

#include <utility>

namespace tavo::protocol {
inline namespace station {

std::string encodeStationRequest(const StationRequest& request)
{
    std::string out = encodeLine(std::to_string(request.command));
    // The field order for each command must match StationRequestDecoder::acceptLine. Command 3 and
    // unknown numbers are the command line alone.
    switch (request.command) {
    case 1:
        out += encodeLine(request.mode);
        out += encodeLine(request.templateText);
        break;
    case 2:
        out += encodeLine(request.userId);
        out += encodeLine(request.verificationText);
        out += encodeLine(request.registrationText);
        break;
    case 4: out += encodeLine(request.userId); break;
    default: break;
    }
    return out;
}

std::string encodeIdentifyRequest(std::string_view templateText)
{
    StationRequest request;
    request.command = static_cast<int>(StationCommand::Identify);
    request.mode = "1"; // what stations send; the server reads and ignores it
    request.templateText = templateText;
    return encodeStationRequest(request);
}

std::string encodeStoreFingerRequest(std::string_view userId, std::string_view verificationText,
                                     std::string_view registrationText)
{
    StationRequest request;
    request.command = static_cast<int>(StationCommand::StoreFinger);
    request.userId = userId;
    request.verificationText = verificationText;
    request.registrationText = registrationText;
    return encodeStationRequest(request);
}

std::string encodeNextUserIdRequest() { return encodeLine("3"); }

std::string encodeCheckUserIdRequest(std::string_view userId)
{
    StationRequest request;
    request.command = static_cast<int>(StationCommand::CheckUserId);
    request.userId = userId;
    return encodeStationRequest(request);
}

std::string encodeIdentifyReply(std::string_view paddedUserId, std::string_view userName)
{
    // Nobody found still takes two lines because the station reads exactly two reply lines for
    // command 1; "-1" with an empty name keeps it in step.
    if (paddedUserId.empty() || paddedUserId == "-1")
        return encodeLine("-1") + encodeLine("");
    return encodeLine(paddedUserId) + encodeLine(userName);
}

std::string encodeStoreFingerReply(StoreOutcome outcome) { return encodeLine(storeOutcomeText(outcome)); }

std::string encodeNextUserIdReply(std::string_view paddedUserId) { return encodeLine(paddedUserId); }

std::string encodeCheckUserIdReply(bool exists) { return encodeLine(exists ? "1" : "0"); }

// A command with no reply lines, such as 7, is Complete from the start, so the station waits for
// nothing.
StationReplyDecoder::StationReplyDecoder(int command, std::size_t maxLineLength)
    : m_lines(maxLineLength),
      m_wanted(stationReplyLines(command)),
      m_status(m_wanted == 0 ? ParseStatus::Complete : ParseStatus::NeedMore)
{
}

ParseResult StationReplyDecoder::feed(std::span<const std::uint8_t> input)
{
    return feedLines(m_lines, m_status, input, [this](std::string line) {
        m_replyLines.push_back(std::move(line));
        // At the wanted count feedLines stops and leaves the bytes after the last line unconsumed.
        return m_replyLines.size() == m_wanted ? ParseStatus::Complete : ParseStatus::NeedMore;
    });
}

ParseResult StationReplyDecoder::feed(std::string_view input)
{
    return feed(asBytes(input));
}

} // namespace station
} // namespace tavo::protocol

#pragma once
// Writing station exchanges on either side, and the station's reader of reply lines.
#include "LineDecoder.h"
#include "ParseStatus.h"
#include "StationMessages.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavo::protocol {

// The station writers share names with the terminal port's binary ones (TerminalReplyEncoder.h);
// a file that includes both names these as station::... to pick the text form.
inline namespace station {

// Station side: the whole request, every line ending in CR LF.
std::string encodeStationRequest(const StationRequest& request);
std::string encodeIdentifyRequest(std::string_view templateText);
std::string encodeStoreFingerRequest(std::string_view userId, std::string_view verificationText,
                                     std::string_view registrationText);
std::string encodeNextUserIdRequest();
std::string encodeCheckUserIdRequest(std::string_view userId);

// Server side. paddedUserId empty or "-1" means nobody: the reply is "-1" and an empty line.
std::string encodeIdentifyReply(std::string_view paddedUserId, std::string_view userName);
std::string encodeStoreFingerReply(StoreOutcome outcome);
std::string encodeNextUserIdReply(std::string_view paddedUserId);
std::string encodeCheckUserIdReply(bool exists);

// Station side: collects the reply lines of one command.
class StationReplyDecoder {
public:
    explicit StationReplyDecoder(int command, std::size_t maxLineLength = kMaxLineLength);

    ParseResult feed(std::span<const std::uint8_t> input);
    ParseResult feed(std::string_view input);
    const std::vector<std::string>& lines() const { return m_replyLines; }
    ParseStatus status() const { return m_status; }

private:
    LineDecoder m_lines;
    std::size_t m_wanted;
    ParseStatus m_status;
    std::vector<std::string> m_replyLines;
};

} // namespace station
} // namespace tavo::protocol

#pragma once
// The exchanges of the station port (4369). Each exchange is a command line, the lines that
// command needs, and the reply lines:
//   "1"  mode, template text                         -> padded user ID or "-1", user name
//   "2"  user ID, verification text, registration text -> "True" | "Enrolled" | "False"
//   "3"  -                                           -> next free user ID, padded
//   "4"  user ID                                     -> "0" free | "1" taken
//   any other number: no further lines, no reply; a line that is not a number ends the connection.
#include <cstddef>
#include <string>
#include <string_view>

namespace tavo::protocol {

enum class StationCommand : int {
    Identify = 1,
    StoreFinger = 2,
    NextUserId = 3,
    CheckUserId = 4,
};

struct StationRequest {
    int command = 0;            // as read; only 1..4 carry lines and get replies
    std::string mode;           // "1": read and ignored
    std::string userId;         // "2", "4": the text as received
    std::string templateText;   // "1": the captured template
    std::string verificationText; // "2"
    std::string registrationText; // "2"

    bool operator==(const StationRequest&) const = default;
};

// Lines following the command line, and reply lines the server writes, for a command number.
std::size_t stationArgumentLines(int command);
std::size_t stationReplyLines(int command);

// How "2" ended.
enum class StoreOutcome { Stored, AlreadyEnrolled, NotStored };
std::string_view storeOutcomeText(StoreOutcome outcome); // "True", "Enrolled", "False"

} // namespace tavo::protocol

#include "StationMessages.h"

namespace tavo::protocol {

std::size_t stationArgumentLines(int command)
{
    switch (command) {
    case 1: return 2; // mode, template
    case 2: return 3; // user ID, verification text, registration text
    case 4: return 1; // user ID
    default: return 0;
    }
}

std::size_t stationReplyLines(int command)
{
    switch (command) {
    case 1: return 2; // user ID, name
    case 2:
    case 3:
    case 4: return 1;
    default: return 0;
    }
}

std::string_view storeOutcomeText(StoreOutcome outcome)
{
    switch (outcome) {
    case StoreOutcome::Stored: return "True";
    case StoreOutcome::AlreadyEnrolled: return "Enrolled";
    case StoreOutcome::NotStored: return "False";
    }
    return "False";
}

} // namespace tavo::protocol

/*
 * Gives each decoder status a short English reason; the terminal listener passes it to its refusal
 * reports.
 */
#include "ParseStatus.h"

namespace tavo::protocol {

std::string_view describe(ParseStatus status)
{
    switch (status) {
    case ParseStatus::NeedMore: return "incomplete message";
    case ParseStatus::Complete: return "complete message";
    case ParseStatus::LengthNotPositive: return "request length is zero or negative";
    case ParseStatus::LengthTooLarge: return "request length is too large";
    case ParseStatus::BadImageSize: return "image size is negative or too large";
    case ParseStatus::BadReplyLength: return "reply length is negative or too large";
    case ParseStatus::LineTooLong: return "line is too long";
    case ParseStatus::NotANumber: return "command line is not a number";
    case ParseStatus::Malformed: return "malformed message";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer, since the
    // switch names every status.
    return "unknown status";
}

} // namespace tavo::protocol

#pragma once
// The texts operators know the service by, and the split of a storage error into the class and
// message that the error boxes name separately.
#include <QString>

#include "core/Result.h"

namespace tavo {

// Label names of the service window (ServerObserver::serviceLabel).
inline constexpr char kTitleLabel[] = "title";
inline constexpr char kStatusLabel[] = "status";
// The toggle command's caption: "Stop Service" while running, "Start Service" while stopped.
inline constexpr char kToggleLabel[] = "toggle";
// The House Keeping window's two labels.
inline constexpr char kPurgeTitleLabel[] = "purgeTitle";
inline constexpr char kPurgeWaitLabel[] = "purgeWait";

inline constexpr char kEngineNotReady[] = "TAVO Engine Error. Please ReStart TAVO.";
inline constexpr char kNoServerAccount[] = "Your server Account Can't Be Found In TAVO Server Management\n\r"
                                           "Please Configure Your Server Account In TAVO Server Management";

struct FailureParts {
    QString errorClass;
    QString message;
};

// "ConnectionError: gone" gives {"ConnectionError", "gone"}; an error without a kind is an "Error".
FailureParts failureParts(const fp::Error& error);
// "<context><class> error raised, with message : <message>", the error box of a guarded step.
QString raisedText(const QString& context, const FailureParts& failure);

} // namespace tavo

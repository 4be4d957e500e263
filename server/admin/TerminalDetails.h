#pragma once
// Reading a terminal's details into its record ("Read Terminal Details", and the serial number on
// Save): the captions of the progress, the texts the operator sees and the one for the system log.
// The connection is closed on every path. Blocking: run it off the window thread.
#include <QString>

#include <functional>

#include "TerminalStore.h"

namespace tavo::admin {

class TerminalSdk;

struct TerminalReadOutcome {
    bool read = false;       // the result of the read: false when it could not connect or failed
    bool serialRead = false; // a serial number came back this time
    QString errorText;       // error box text, empty when none
    QString infoText;        // information box text (interactive success)
    QString sysLogText;      // system log line, empty when none
};

inline constexpr char kTerminalCaption[] = "Terminal Management";

// The serial-number rule of Save applies to a serial number read this time: an empty or unread one
// is never compared with other terminals.
inline bool serialNumberMustBeUnique(const TerminalReadOutcome& outcome, const TerminalRecord& record)
{
    return outcome.read && outcome.serialRead && !record.serialNumber.isEmpty();
}

// interactive: from the button (also reads firmware and model, reports success); false from Save.
TerminalReadOutcome ConnectTerminal(TerminalSdk& sdk, TerminalRecord& record, bool interactive,
                                    const std::function<void(const QString&)>& caption);

} // namespace tavo::admin

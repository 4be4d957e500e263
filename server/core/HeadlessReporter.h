#pragma once
// The reporter of a server without windows: failures and status lines go to the Qt log
// (standard error, or the journal under systemd).
#include "FailureReporter.h"

namespace tavo {

class HeadlessReporter final : public FailureReporter {
public:
    void reportFailure(const QString& text) override;
    void reportStatus(const QString& line) override;
};

} // namespace tavo

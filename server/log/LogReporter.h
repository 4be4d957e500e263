#pragma once
// Storage's reporter for a server that logs: status lines go to the status list (the observer),
// failures to the given reporter (the console's error box), or, without one, to the event log
// and so into the day file.
#include "FailureReporter.h"

namespace tavo {

class EventLog;

class LogReporter final : public FailureReporter {
public:
    explicit LogReporter(EventLog& log, FailureReporter* failures = nullptr) : m_log(log), m_failures(failures) {}

    void reportFailure(const QString& text) override;
    void reportStatus(const QString& line) override;

private:
    EventLog& m_log;
    FailureReporter* m_failures;
};

} // namespace tavo

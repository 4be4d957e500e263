#pragma once
// Failures of storage and of the service steps, shown to the operator as error boxes on the window
// thread (a report from a worker thread waits there as a queued call).
#include <QObject>

#include "FailureReporter.h"

namespace tavo::console {

class WindowReporter : public QObject, public FailureReporter {
    Q_OBJECT
public:
    using QObject::QObject;
    void reportFailure(const QString& text) override;
    // Status lines are the event log's business; LogReporter sends them there.
    void reportStatus(const QString& /*line*/) override {}

private:
    void show(const QString& text);
};

} // namespace tavo::console

#pragma once
// Where storage failures and status lines go. The console shows failures as error boxes and status
// lines in its status list; the headless server logs both. Implementations must accept calls from
// any thread (connection threads report too) and marshal to their own thread themselves.
#include <QString>

namespace tavo {

class FailureReporter {
public:
    virtual ~FailureReporter() = default;
    // A failed operation, with the text the operator sees, e.g. "ExecDB Failed\n\rError : ...".
    virtual void reportFailure(const QString& text) = 0;
    // A status line without its time stamp, e.g. "Insert ZENT : 127.0.0.2".
    virtual void reportStatus(const QString& line) = 0;
};

} // namespace tavo

#pragma once
// Keeps what the storage layer reported (failures the console would show in a dialog, status lines)
// instead of showing it; calls come from any thread.
#include <QStringList>

#include <mutex>

#include "FailureReporter.h"

namespace tavo::test {

class RecordingReporter final : public FailureReporter {
public:
    void reportFailure(const QString& text) override
    {
        std::lock_guard lock(m_mutex);
        m_failures << text;
    }
    void reportStatus(const QString& line) override
    {
        std::lock_guard lock(m_mutex);
        m_statuses << line;
    }
    QStringList failures()
    {
        std::lock_guard lock(m_mutex);
        return m_failures;
    }
    QStringList statuses()
    {
        std::lock_guard lock(m_mutex);
        return m_statuses;
    }

private:
    std::mutex m_mutex;
    QStringList m_failures;
    QStringList m_statuses;
};

} // namespace tavo::test

#pragma once
// The console's context over the users' scratch database ("usersgui") without a service, the enrollment
// stand-in configured as the enrollment program, and helpers to wait for the window's background work.
#include <QString>

#include <functional>
#include <memory>

#include "ConsoleContext.h"
#include "EventLog.h"
#include "RecordingObserver.h"
#include "SettingsStore.h"
#include "UsersFixture.h"
#include "api/FpEngineX.h"

namespace tavo::test {

// The stand-in leaves this template text at its next run (empty: it leaves nothing).
void standInWillEnroll(const QString& text);
// Points the console's enrollment program setting at the stand-in.
void useStandIn(SettingsStore& settings);
// Runs the event loop until done() or the time is up; done()'s last answer.
bool waitFor(const std::function<bool()>& done, int timeoutMs = 60000);
// A template text of impression 1 (or another) of a synthetic finger.
QString fingerText(fp::FpEngineX& engine, int finger, int impression = 1);

class UsersGuiFixture : public UsersFixture {
protected:
    QString scratchSuffix() const override { return QStringLiteral("usersgui"); }
    void SetUp() override;
    void TearDown() override;

    RecordingObserver m_observer;
    std::unique_ptr<EventLog> m_log;
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<console::ConsoleContext> m_context;
    fp::FpEngineX m_engine;
};

} // namespace tavo::test

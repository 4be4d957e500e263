/*
 * Keeps one engine's per-caller sessions, its last error text and its event handlers, each behind
 * its own mutex. Sessions are handed out as shared_ptr, so a capture keeps its session alive even
 * if forget drops it from the map meanwhile.
 */
#include "api/EngineState.h"

namespace fp {

std::shared_ptr<CallerSession> EngineState::session(FpEngineX::CallerKey caller) {
    std::lock_guard lock(m_sessionsMutex);
    // The slot is created and filled under one lock, so two threads asking for a new key receive
    // the same session.
    auto& slot = m_sessions[caller];
    if (!slot) {
        slot = std::make_shared<CallerSession>();
    }
    return slot;
}

std::shared_ptr<CallerSession> EngineState::existingSession(FpEngineX::CallerKey caller) const {
    std::lock_guard lock(m_sessionsMutex);
    auto it = m_sessions.find(caller);
    return it == m_sessions.end() ? nullptr : it->second;
}

void EngineState::forget(FpEngineX::CallerKey caller) {
    std::lock_guard lock(m_sessionsMutex);
    m_sessions.erase(caller);
}

Error EngineState::fail(Error error) {
    std::lock_guard lock(m_errorMutex);
    m_lastError = error.message;
    return error;
}

std::string EngineState::lastError() const {
    std::lock_guard lock(m_errorMutex);
    return m_lastError;
}

EngineEvents EngineState::events() const {
    std::lock_guard lock(m_eventsMutex);
    return m_events;
}

EnrollmentOptions EngineState::enrollmentOptions() const {
    // Only sampleCount comes from the engine. Every other enrollment option keeps
    // EnrollmentOptions' defaults.
    EnrollmentOptions options;
    options.sampleCount = enrollCount.load();
    return options;
}

} // namespace fp

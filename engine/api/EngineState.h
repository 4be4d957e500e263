#pragma once
// Everything one FpEngineX holds. Settings are atomics so that searches never wait on a setter; the
// caches, the callers' sessions, the events and the scanner each have their own lock, so no lock is
// ever held around the whole engine.
#include "api/CacheRegistry.h"
#include "api/CallerSession.h"
#include "api/FpEngineX.h"
#include "enroll/Enrollment.h"
#include "sensor/Scanner.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace fp {

struct EngineEvents {
    std::function<void()> onImageReceived;
    std::function<void(int, int)> onFeatureInfo;
    std::function<void(const CaptureInfo&)> onCapture;
    std::function<void(int, const std::vector<std::uint8_t>&)> onEnroll;
    std::function<void()> onFingerTouching;
    std::function<void()> onFingerLeaving;
};

class EngineState {
public:
    CacheRegistry caches;

    std::atomic<int> enrollCount{3};
    std::atomic<int> threshold{10};
    std::atomic<int> oneToOneThreshold{10};
    std::atomic<bool> forceSecondMatch{true};
    std::atomic<bool> oneToOneUsesOwnThreshold{true}; // engine option 0
    std::atomic<bool> autoIdentify{false};
    std::atomic<int> identifyCache{0};    // 0 = the newest open cache
    std::atomic<int> autoIdentifyThreshold{0}; // 0 = Threshold

    // The caller's session, created on first use.
    std::shared_ptr<CallerSession> session(FpEngineX::CallerKey caller);
    // The caller's session if it exists.
    std::shared_ptr<CallerSession> existingSession(FpEngineX::CallerKey caller) const;
    void forget(FpEngineX::CallerKey caller);

    // Records the error as LastError and hands it back, for `return state.fail(...)`.
    Error fail(Error error);
    std::string lastError() const;

    EngineEvents events() const;
    template <class F>
    void setEvent(F EngineEvents::*member, F handler) {
        std::lock_guard lock(m_eventsMutex);
        m_events.*member = std::move(handler);
    }

    EnrollmentOptions enrollmentOptions() const;

    // The scanner, guarded by scannerMutex.
    std::mutex scannerMutex;
    std::unique_ptr<Scanner> scanner;
    std::string imageFolder;

private:
    mutable std::mutex m_sessionsMutex;
    std::map<FpEngineX::CallerKey, std::shared_ptr<CallerSession>> m_sessions;
    mutable std::mutex m_errorMutex;
    std::string m_lastError;
    mutable std::mutex m_eventsMutex;
    EngineEvents m_events;
};

} // namespace fp

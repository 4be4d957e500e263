#pragma once
// The two steps every remote enrollment ends with, for terminals and scanner stations alike: is this
// finger registered already (by the duplicate rule of SYSSETTING 6), and storing the enrolled finger
// with its user row, its template row and its place in the zone cache.
#include <QString>

#include <cstdint>

#include "DuplicateFingerCheck.h"

namespace fp {
class FpEngineX;
}

namespace tavo {

class EventLog;
class ServiceState;
class Storage;

class FingerRegistry {
public:
    FingerRegistry(Storage& storage, EventLog& log, fp::FpEngineX& engine, ServiceState& service);

    // The user whose stored finger matches the verification template; 0 when none, -1 when the check
    // could not run (which also counts as registered: a finger is never stored unchecked).
    int ValidateRegFinger(const QString& verificationText, const QString& userId, std::int64_t callerKey);
    // Stores the registration template for the user, entering the user when new. terminal names the
    // requesting device in failure records. False when anything was not stored (system log has why).
    bool StoreRegisteredFinger(const QString& registrationText, const QString& userId, const QString& terminal);
    // The check itself, for the console's enrollment to share its gallery.
    DuplicateFingerCheck& duplicates() { return m_duplicates; }

private:
    bool addToCache(int cacheHandle, const QString& paddedId, const QString& text, const QString& failurePrefix);

    Storage& m_storage;
    EventLog& m_log;
    fp::FpEngineX& m_engine;
    ServiceState& m_service;
    DuplicateFingerCheck m_duplicates;
};

} // namespace tavo

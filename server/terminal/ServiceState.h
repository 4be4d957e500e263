#pragma once
// What the request handlers need to know of the running service: the cache they search, the server
// and zone they act for, and the access directory kept beside the cache. Set by the service start and
// stop on another thread, read by every connection, hence guarded.
#include <QString>

#include <mutex>

#include "AccessDirectory.h"

namespace tavo {

struct ServiceSnapshot {
    bool running = false;
    int cacheHandle = 0; // 0 while no cache is open: searches then find nobody
    QString serverId;
    QString zoneId;
};

class ServiceState {
public:
    ServiceSnapshot snapshot() const
    {
        std::lock_guard lock(m_mutex);
        return m_state;
    }
    void set(const ServiceSnapshot& state)
    {
        std::lock_guard lock(m_mutex);
        m_state = state;
    }
    // Loaded and refreshed with the zone's templates; the access check falls back on it.
    AccessDirectory& directory() { return m_directory; }

private:
    mutable std::mutex m_mutex;
    ServiceSnapshot m_state;
    AccessDirectory m_directory;
};

} // namespace tavo

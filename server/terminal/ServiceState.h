#pragma once
// What the request handlers need to know of the running service: the cache they search, and the
// server and zone they act for. Set by the service start and stop on another thread, read by every
// connection, hence guarded.
#include <QString>

#include <mutex>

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

private:
    mutable std::mutex m_mutex;
    ServiceSnapshot m_state;
};

} // namespace tavo

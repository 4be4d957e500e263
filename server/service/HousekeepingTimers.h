#pragma once
// The two timers that run from program start to end, whether or not the service runs: the client
// timer drops terminals and stations that went silent, the purge timer runs the housekeeping.
// (The refresh timer belongs to the zone cache and runs with the service.) The client timer reads
// the database on a thread of its own; the purge timer fires on the thread of the event loop that
// owns this object, where the console shows the purge in its window (which runs the purge off that
// thread itself).
#include <QObject>
#include <QTimer>

#include <functional>

#include "WorkerTimer.h"

namespace tavo {

class ClientTracker;
class ServiceController;

class HousekeepingTimers final : public QObject {
public:
    static constexpr int kClientIntervalMs = 50 * 1000;
    static constexpr int kPurgeIntervalMs = 100 * 60 * 1000;

    HousekeepingTimers(ServiceController& service, ClientTracker& clients, QObject* parent = nullptr);

    void start(int clientIntervalMs = kClientIntervalMs, int purgeIntervalMs = kPurgeIntervalMs);
    // Once it returns, no client tick runs (one in progress has ended).
    void stop();
    bool active() const { return m_clientTimer.isActive() || m_purgeTimer.isActive(); }
    // What the purge timer runs instead of the bare purge: the console shows it in its window.
    void setPurgeRunner(std::function<void()> runner) { m_purgeRunner = std::move(runner); }

private:
    ServiceController& m_service;
    ClientTracker& m_clients;
    QTimer m_purgeTimer;
    std::function<void()> m_purgeRunner;
    WorkerTimer m_clientTimer; // last: its thread ends before what its ticks use
};

} // namespace tavo

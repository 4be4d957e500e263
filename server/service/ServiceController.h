#pragma once
// The identification service: started and stopped as one sequence of steps whose texts and progress
// positions go to the observer's service window, so the console and the headless server show the
// same. Listeners are activated last and closed first, so the cache is complete before the first
// request and freed only after every request in flight has ended. Its sequences may run on the
// thread that made it or on a worker, which then creates no object that outlives it; the refresh
// timer ticks on a thread of its own. The state it publishes is read by any thread.
#include <QDate>
#include <QString>

#include <memory>
#include <mutex>

#include "ServerListeners.h"
#include "ServiceParameters.h"

namespace fp {
class FpEngineX;
}

namespace tavo {

class ClientTracker;
class EventLog;
class FailureReporter;
class ServiceState;
class ServiceTemplateCache;
class Storage;
class TemplateCache;
class TransactionLog;
class ZoneCache;

struct ServiceContext {
    Storage& storage;
    EventLog& log;
    // The error boxes of the steps: the console shows them, the headless server logs them.
    FailureReporter& dialogs;
    fp::FpEngineX& engine;
    ServiceState& state;
    ClientTracker& clients;
    ServerListeners& listeners;
    TransactionLog* transactions = nullptr;
};

struct ServiceOptions {
    QString localIp;       // LocalIp: the address of this server's SERVER row and of its listeners
    ListenerPorts ports;   // the same ports the listeners were built with
    int showDelayMs = 500; // the service window's pause once shown, before the work starts
    int closeDelayMs = 300;
};

enum class ServiceMode { Start, Stop };

class ServiceController {
public:
    ServiceController(ServiceContext context, ServiceOptions options);
    ~ServiceController();
    ServiceController(const ServiceController&) = delete;
    ServiceController& operator=(const ServiceController&) = delete;

    // Start: true when the service runs afterwards (possibly with failed steps, as logged); false
    // when it was refused (engine not ready, no server row, database unreadable). Stop: true.
    bool StartService(ServiceMode mode);
    // The main window's command: stop when running, else start followed by the housekeeping.
    void ToggleService();
    // Reads SYSSETTING 1..4 into parameters(); failures are logged and shown, values kept.
    bool GetParameter();
    // The House Keeping run; false when the database refused (logged and shown).
    bool PurgeTransaction(const QDate& today = QDate::currentDate());
    // SYSSETTING row 5 is "1".
    bool autoStartWanted();
    // LoadValidTerminals for serverId ("0" until a start has found this server's row), after the
    // terminal window changed DEVICE.
    fp::Status reloadValidTerminals(const QString& serverId);

    bool running() const;
    // False after a full load met a bad template, until the program starts again.
    bool engineReady() const;
    int cacheHandle() const;
    QString serverId() const;
    QString zoneId() const;
    QString localHostName() const;
    ServiceParameters parameters() const;
    ZoneCache& zoneCache() { return *m_zoneCache; }
    // The engine cache the service searches (calls fail cleanly while no cache is open), for the
    // console's changes that the running service must follow.
    TemplateCache& liveCache();

private:
    bool start();
    void stop();
    bool findServer(QString& serverId, QString& zoneId);
    void openCacheAndParameters();
    void startEngine();
    void loadUserData(const QString& zoneId);
    void activateTerminals();
    void activateDiscovery(int cacheHandle);
    void label(const char* name, const QString& text);
    void status(const QString& text);
    void progress(int position);
    void failed(const QString& sysLogPrefix, const fp::Error& error, const QString& dialogText);
    void startFailed(const fp::Error& error);

    ServiceContext m_ctx;
    ServiceOptions m_options;
    std::unique_ptr<ServiceTemplateCache> m_cache;
    std::unique_ptr<ZoneCache> m_zoneCache;

    mutable std::mutex m_mutex; // guards the fields below for readers on other threads
    bool m_running = false;
    bool m_engineReady = true;
    int m_cacheHandle = 0;
    QString m_serverId;
    QString m_zoneId;
    QString m_localHostName;
    ServiceParameters m_parameters;
};

} // namespace tavo

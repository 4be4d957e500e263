#pragma once
// The zone's templates in the engine cache: the full load at service start, the timed incremental
// refresh by template numbers, and the removal of a user's templates while the service runs. Keeps the
// counts the main window shows ("FingerPrints :", "Bad FingerPrint :"). The access directory (users,
// groups, time zones) is read anew with every load and refresh.
#include <QDateTime>
#include <QList>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>

#include "WorkerTimer.h"
#include "core/Result.h"

namespace tavo {

class AccessDirectory;
class EventLog;
class Storage;
class TemplateCache;

struct CacheCounters {
    qint64 fingerprintCount = 0; // templates the engine holds
    qint64 oneToNCount = 0;      // of those, the ones it searches with
    qint64 badTemplateCount = 0; // templates the full load could not add
    QList<qint64> badTemplateIds; // their TPL_IDs
};

// The progress bar advances once per this many rows: a fiftieth, rounded half up (0 below 25 rows).
int progressStep(qint64 rows);

class ZoneCache {
public:
    ZoneCache(Storage& storage, EventLog& log, TemplateCache& cache, AccessDirectory* directory = nullptr);
    ~ZoneCache();
    ZoneCache(const ZoneCache&) = delete;
    ZoneCache& operator=(const ZoneCache&) = delete;

    // The server these refreshes are for (ServerZoneId, ServerId).
    void setServer(const QString& zoneId, const QString& serverId);
    void setServiceRunning(bool running);
    bool serviceRunning() const;
    // False after a full load met a bad template, until the program starts again.
    bool engineReady() const;
    CacheCounters counters() const;
    int refreshMinutes() const;
    bool autoRefreshActive() const;

    // Full load of the zone's valid users' templates, one engine call per template. An error only
    // when the database could not answer; bad templates are counted, logged and listed.
    fp::Status LoadZoneTemplates(const QString& zoneId);
    // Loads again every user of the zone with a template above the watermark (the highest template
    // number the last load saw), then moves the watermark and the server's stamp.
    fp::Status RefreshZoneTemplates(const QString& zoneId, const QString& serverId);
    bool SetServerDate(const QString& serverId, const QDateTime& now = QDateTime::currentDateTime());
    // Reads the refresh period (SYSSETTING 8) and arms the refresh timer, from any thread. The timer
    // ticks on a thread of its own, so a refresh never holds up the thread that started the service
    // (the console's window thread). False, timer off, when the setting is missing or unusable.
    bool InitializeAutoRefreshDB();
    // From any thread; once it returns no timed refresh runs, and none is in progress.
    void stopAutoRefresh();
    // One tick of the refresh timer, for setServer()'s zone and server.
    void refreshTick();
    // Drops the user's templates from the cache while the service runs; false otherwise.
    bool UncacheUser(const QString& userId);

private:
    fp::Status reloadDirectory(const QString& zoneId);
    void showCounters();
    void logBadTemplate(const QString& paddedUserId, const fp::Error& error);
    void timerTick();

    Storage& m_storage;
    EventLog& m_log;
    TemplateCache& m_cache;
    AccessDirectory* m_directory;

    mutable std::mutex m_mutex; // guards the state below; engine calls are the engine's to serialise
    CacheCounters m_counters;
    bool m_engineReady = false;
    bool m_serviceRunning = false;
    int m_refreshMinutes = 0;
    QString m_zoneId;
    QString m_serverId;
    qint64 m_watermark = 0; // highest TPL_ID the cache has seen
    std::atomic<bool> m_refreshArmed{false};
    std::mutex m_tickMutex; // held by a timed refresh; disarming waits for the one in progress
    WorkerTimer m_timer;    // last: it ends, and with it any tick, before the state above goes
};

} // namespace tavo

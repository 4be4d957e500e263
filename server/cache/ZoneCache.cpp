#include "ZoneCache.h"


#include "AccessDirectoryLoad.h"
#include "BatchAdd.h"
#include "EventLog.h"
#include "FailureText.h"
#include "Helpers.h"
#include "ServerObserver.h"
#include "Storage.h"
#include "SysLog.h"
#include "TemplateCache.h"
#include "ZoneTemplateStore.h"

namespace tavo {
namespace {

// Template numbers are handed out at insert and become visible at commit: a transaction that took a
// lower number may commit after a higher one was seen. The refresh looks back this far below its
// watermark; loading a user again is harmless.
constexpr qint64 kWatermarkOverlap = 64;

constexpr int kStatusPanel = 3;
constexpr int kProgressStart = 40;
constexpr std::size_t kLoadBatch = 1024;
// The loaded-rows label changes this often (and once at the end), not on every row.
constexpr qint64 kCounterEvery = 256;

QString errorClass(const fp::Error& error)
{
    switch (error.code) {
    case fp::ErrorCode::InvalidArgument: return QStringLiteral("InvalidArgument");
    case fp::ErrorCode::UnsupportedFormat: return QStringLiteral("UnsupportedFormat");
    case fp::ErrorCode::CorruptData: return QStringLiteral("CorruptData");
    case fp::ErrorCode::IoError: return QStringLiteral("IoError");
    case fp::ErrorCode::PoorQuality: return QStringLiteral("PoorQuality");
    case fp::ErrorCode::NotFound: return QStringLiteral("NotFound");
    }
    return QStringLiteral("Error");
}

QString refreshRateText(int minutes)
{
    return QStringLiteral("  Refresh Rate : Every ") + QString::number(minutes) + QStringLiteral(" Minutes");
}

} // namespace

int progressStep(qint64 rows)
{
    return static_cast<int>((rows + 25) / 50);
}

ZoneCache::ZoneCache(Storage& storage, EventLog& log, TemplateCache& cache, AccessDirectory* directory)
    : m_storage(storage), m_log(log), m_cache(cache), m_directory(directory), m_timer([this] { timerTick(); })
{
}

ZoneCache::~ZoneCache() = default;

void ZoneCache::setServer(const QString& zoneId, const QString& serverId)
{
    std::lock_guard lock(m_mutex);
    m_zoneId = zoneId;
    m_serverId = serverId;
}

void ZoneCache::setServiceRunning(bool running)
{
    std::lock_guard lock(m_mutex);
    m_serviceRunning = running;
}

bool ZoneCache::serviceRunning() const
{
    std::lock_guard lock(m_mutex);
    return m_serviceRunning;
}

bool ZoneCache::engineReady() const
{
    std::lock_guard lock(m_mutex);
    return m_engineReady;
}

CacheCounters ZoneCache::counters() const
{
    std::lock_guard lock(m_mutex);
    return m_counters;
}

int ZoneCache::refreshMinutes() const
{
    std::lock_guard lock(m_mutex);
    return m_refreshMinutes;
}

bool ZoneCache::autoRefreshActive() const
{
    return m_refreshArmed;
}

void ZoneCache::showCounters()
{
    const CacheCounters now = counters();
    m_log.observer().counterChanged(Counter::FingerPrints, now.fingerprintCount);
    m_log.observer().counterChanged(Counter::BadFingerPrint, now.badTemplateCount);
}

void ZoneCache::logBadTemplate(const QString& paddedUserId, const fp::Error& error)
{
    WriteSysLog(m_storage, QStringLiteral("MainFUNC Decode Template Failed. ID:") + paddedUserId
                               + QStringLiteral(" Error:")
                               + failureText(errorClass(error), QString::fromStdString(error.message)));
    (void)m_log.WriteEventLog(QStringLiteral("Decode Template Failed ID: ") + paddedUserId);
}

fp::Status ZoneCache::reloadDirectory(const QString& zoneId)
{
    if (!m_directory)
        return fp::Ok{};
    auto contents = LoadAccessDirectory(m_storage, zoneId);
    if (!contents)
        return contents.error();
    m_directory->replace(std::move(*contents));
    return fp::Ok{};
}

fp::Status ZoneCache::LoadZoneTemplates(const QString& zoneId)
{
    {
        std::lock_guard lock(m_mutex);
        m_counters = CacheCounters{};
        m_engineReady = true;
    }
    // Read before the templates: one written meanwhile is above it and comes with the next refresh.
    auto watermark = LastTemplateId(m_storage);
    if (!watermark)
        return watermark.error();
    {
        std::lock_guard lock(m_mutex);
        m_watermark = *watermark;
    }
    // A zone's directory never serves another zone: what cannot be read leaves it empty, and the
    // access check then refuses everyone while the database is away.
    if (m_directory)
        m_directory->clear();
    if (auto read = reloadDirectory(zoneId); !read)
        (void)m_log.WriteEventLog(QStringLiteral("Access Directory Load Failed :") + QString::fromStdString(read.error().message));
    const auto total = ZoneLoadCount(m_storage, zoneId);
    if (!total)
        return total.error();
    if (*total <= 0)
        return fp::Ok{};

    ServerObserver& observer = m_log.observer();
    const int step = progressStep(*total);
    observer.serviceLabel(QStringLiteral("counter"), QStringLiteral("0"));
    observer.serviceLabel(QStringLiteral("slash"), QStringLiteral("/"));
    observer.serviceLabel(QStringLiteral("total"), QString::number(*total) + QStringLiteral(" Templates"));
    const auto hideLabels = [&observer] {
        for (const char* label : {"counter", "slash", "total"})
            observer.serviceLabel(QString::fromLatin1(label), QString());
    };

    qint64 row = 0;
    qint64 bad = 0;
    qint64 threshold = step;
    int position = kProgressStart;
    QList<qint64> badIds;
    // Rows are read a page at a time and each page added on every core while the next page is read;
    // what the window and the log show still follows the rows in order. A page is read whole before
    // anything is logged for it.
    std::vector<PendingTemplate> batch;
    std::vector<PendingTemplate> next;
    qint64 after = 0;
    bool more = true;
    const auto readPage = [&](std::vector<PendingTemplate>& into) -> fp::Status {
        into.clear();
        if (!more)
            return fp::Ok{};
        auto page = ZoneTemplatePage(m_storage, zoneId, after, static_cast<int>(kLoadBatch));
        if (!page)
            return page.error();
        while (page->next()) {
            QString text = page->value(QStringLiteral("TPL_DATA")).toString();
            if (text.isEmpty())
                text = QStringLiteral("0");
            into.push_back({page->value(QStringLiteral("USER_ID")).toInt(), std::move(text),
                            page->value(QStringLiteral("TPL_ID")).toLongLong()});
        }
        more = into.size() == kLoadBatch;
        if (!into.empty())
            after = into.back().templateId;
        return fp::Ok{};
    };
    BatchAdder adder(m_cache);
    if (auto read = readPage(batch); !read) {
        hideLabels();
        return read.error();
    }
    while (!batch.empty()) {
        adder.start(batch);
        const fp::Status read = readPage(next);
        const auto failures = adder.finish();
        for (std::size_t i = 0; i < batch.size(); ++i) {
            if (failures[i]) {
                logBadTemplate(PadUserId(QString::number(batch[i].userId)), *failures[i]);
                badIds.append(batch[i].templateId);
                ++bad;
            }
            ++row;
            if (row > threshold) {
                threshold += step;
                observer.serviceProgress(++position);
            }
            if (row % kCounterEvery == 0)
                observer.serviceLabel(QStringLiteral("counter"), QString::number(row));
        }
        if (!read) {
            hideLabels();
            return read.error();
        }
        batch.swap(next);
    }
    observer.serviceLabel(QStringLiteral("counter"), QString::number(row));

    int countA = 0;
    int countB = 0;
    const fp::Status counted = m_cache.count(countA, countB);
    {
        std::lock_guard lock(m_mutex);
        m_counters.badTemplateCount = bad;
        m_counters.badTemplateIds = badIds;
        if (bad > 0)
            m_engineReady = false;
        if (counted) {
            m_counters.fingerprintCount = countB;
            m_counters.oneToNCount = countB - countA;
        }
    }
    showCounters();
    const CacheCounters now = counters();
    (void)m_log.WriteEventLog(QStringLiteral("1:N FingerPrint Template : ") + QString::number(now.oneToNCount));
    (void)m_log.WriteEventLog(QStringLiteral("Bad Templates            : ") + QString::number(now.badTemplateCount));
    hideLabels();
    if (!counted)
        return counted.error();
    return fp::Ok{};
}

fp::Status ZoneCache::RefreshZoneTemplates(const QString& zoneId, const QString& serverId)
{
    // The watermark is a template number the database handed out: no clock of any machine decides
    // what is new. The stamp in SERVER is still kept for the console.
    const QDateTime started = QDateTime::currentDateTime();
    auto last = LastTemplateId(m_storage);
    if (!last)
        return last.error();
    qint64 watermark = 0;
    {
        std::lock_guard lock(m_mutex);
        watermark = m_watermark;
    }
    const qint64 from = std::max<qint64>(watermark - kWatermarkOverlap, 0);
    // Names, validity and groups change without a new template: the directory is read whole each time.
    // Until it has been read again the previous one stays.
    if (auto read = reloadDirectory(zoneId); !read)
        return read.error();
    auto changed = UsersWithTemplatesAbove(m_storage, from);
    if (!changed)
        return changed.error();
    auto rows = ZoneTemplateRowsAbove(m_storage, zoneId, from);
    if (!rows)
        return rows.error();
    // A changed user who is no longer valid or in the zone leaves the cache; the others are loaded anew.
    for (const int userId : *changed)
        (void)m_cache.remove(userId);
    const qint64 total = std::max<qint64>(rows->size(), 0);
    ServerObserver& observer = m_log.observer();
    qint64 row = 0;
    while (rows->next()) {
        const int userId = rows->value(QStringLiteral("USER_ID")).toInt();
        const QString padded = PadUserId(QString::number(userId));
        auto bytes = m_cache.decode(rows->value(QStringLiteral("TPL_DATA")).toString());
        if (!bytes)
            logBadTemplate(padded, bytes.error());
        else if (auto added = m_cache.addBytes(userId, *bytes); !added)
            logBadTemplate(padded, added.error());
        ++row;
        observer.statusBarProgress(kStatusPanel, QStringLiteral("  Refresh Rate : ") + QString::number(total)
                                                     + QStringLiteral(" / ") + QString::number(row));
    }
    {
        std::lock_guard lock(m_mutex);
        m_watermark = std::max(m_watermark, *last);
    }
    SetServerDate(serverId, started);
    observer.statusBarText(kStatusPanel, refreshRateText(refreshMinutes()));
    return fp::Ok{};
}

bool ZoneCache::SetServerDate(const QString& serverId, const QDateTime& now)
{
    return StoreServerDate(m_storage, serverId, now);
}

bool ZoneCache::InitializeAutoRefreshDB()
{
    const int minutes = RefreshMinutesSetting(m_storage).value_or(0);
    // A period of no minutes would refresh without pause; one longer than an int of milliseconds is refused.
    constexpr int kMaxMinutes = std::numeric_limits<int>::max() / 60000;
    if (minutes <= 0 || minutes > kMaxMinutes) {
        stopAutoRefresh();
        m_log.observer().statusBarText(kStatusPanel, QStringLiteral("  Refresh Rate : Failed to Initialize."));
        return false;
    }
    {
        std::lock_guard lock(m_mutex);
        m_refreshMinutes = minutes;
    }
    {
        std::lock_guard lock(m_tickMutex);
        m_refreshArmed = true;
    }
    m_timer.start(std::chrono::minutes(minutes));
    m_log.observer().statusBarText(kStatusPanel, refreshRateText(minutes));
    return true;
}

void ZoneCache::stopAutoRefresh()
{
    {
        // A service stop on a worker thread frees the cache next: the refresh in progress ends first.
        std::lock_guard lock(m_tickMutex);
        m_refreshArmed = false;
    }
    m_timer.stop();
}

void ZoneCache::timerTick()
{
    std::lock_guard lock(m_tickMutex);
    if (m_refreshArmed)
        refreshTick();
}

void ZoneCache::refreshTick()
{
    QString zone;
    QString server;
    {
        std::lock_guard lock(m_mutex);
        zone = m_zoneId;
        server = m_serverId;
    }
    // Armed before the server knew its row: nothing to refresh for yet.
    if (zone.isEmpty() || server.isEmpty())
        return;
    if (auto refreshed = RefreshZoneTemplates(zone, server); !refreshed) {
        (void)m_log.WriteEventLog(QStringLiteral("Refresh User Data Failed :")
                                  + QString::fromStdString(refreshed.error().message));
        m_log.observer().statusBarText(kStatusPanel, QStringLiteral("  Refresh User Data Failed "));
        return;
    }
    (void)m_log.WriteEventLog(QStringLiteral("Refresh User Data"));
}

bool ZoneCache::UncacheUser(const QString& userId)
{
    if (!serviceRunning())
        return false;
    bool ok = false;
    const int number = userId.trimmed().toInt(&ok);
    if (!ok || number <= 0)
        return false;
    return m_cache.remove(number).ok();
}

} // namespace tavo

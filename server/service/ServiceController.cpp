/*
 * Starts and stops the identification service in a fixed order and reports each step to the
 * service window through labels and progress. start finds the server and zone, opens the engine's
 * cache and reads the parameters, configures the engine, loads the zone's templates, publishes the
 * state, and then opens the terminal and discovery listeners. stop undoes this with the listeners
 * first and the cache freed last. The running flag, cache handle, ids and parameters are guarded
 * by one mutex so other threads can read them. Most failed steps are logged and shown as a dialog
 * without ending the start.
 */
#include "ServiceController.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QHostInfo>
#include <QSqlQuery>
#include <QVariant>

#include "ClientTracker.h"
#include "DiscoveryListener.h"
#include "EventLog.h"
#include "EventLoopWaits.h"
#include "FailureReporter.h"
#include "FailureText.h"
#include "ServerIdentity.h"
#include "ServerObserver.h"
#include "ServiceState.h"
#include "ServiceTemplateCache.h"
#include "ServiceTexts.h"
#include "SharedQueries.h"
#include "Storage.h"
#include "SysLog.h"
#include "TerminalListener.h"
#include "TransactionLog.h"
#include "TransactionPurge.h"
#include "UserDisplay.h"
#include "ZoneCache.h"
#include "api/FpEngineX.h"

namespace tavo {
namespace {

fp::Error engineError(const std::string& message)
{
    // Wraps an engine message as an InvalidArgument error prefixed "EngineError: ", the form in
    // which engine failures are reported here.
    return fp::makeError(fp::ErrorCode::InvalidArgument, "EngineError: " + message);
}

} // namespace

ServiceController::ServiceController(ServiceContext context, ServiceOptions options)
    : m_ctx(context),
      m_options(std::move(options)),
      m_cache(std::make_unique<ServiceTemplateCache>(context.engine)),
      m_zoneCache(std::make_unique<ZoneCache>(context.storage, context.log, *m_cache, &context.state.directory()))
{
}

ServiceController::~ServiceController()
{
    // Destruction stops a running service with both delays set to zero, so teardown does not wait
    // on the window.
    if (running()) {
        m_options.showDelayMs = 0;
        m_options.closeDelayMs = 0;
        stop();
    }
}

bool ServiceController::running() const
{
    // Each getter copies its value under m_mutex, so a reader on another thread never sees a value
    // half-written by start or stop.
    std::lock_guard lock(m_mutex);
    return m_running;
}

bool ServiceController::engineReady() const
{
    std::lock_guard lock(m_mutex);
    return m_engineReady;
}

int ServiceController::cacheHandle() const
{
    std::lock_guard lock(m_mutex);
    return m_cacheHandle;
}

TemplateCache& ServiceController::liveCache() { return *m_cache; }

fp::Status ServiceController::reloadValidTerminals(const QString& serverId)
{
    return m_ctx.clients.LoadValidTerminals(serverId);
}

QString ServiceController::serverId() const
{
    std::lock_guard lock(m_mutex);
    return m_serverId;
}

QString ServiceController::zoneId() const
{
    std::lock_guard lock(m_mutex);
    return m_zoneId;
}

QString ServiceController::localHostName() const
{
    std::lock_guard lock(m_mutex);
    return m_localHostName;
}

ServiceParameters ServiceController::parameters() const
{
    std::lock_guard lock(m_mutex);
    return m_parameters;
}

void ServiceController::label(const char* name, const QString& text)
{
    // Labels are addressed by name through the event log's observer, which shows them in the
    // service window.
    m_ctx.log.observer().serviceLabel(QString::fromLatin1(name), text);
}

void ServiceController::status(const QString& text) { label(kStatusLabel, text); }

void ServiceController::progress(int position) { m_ctx.log.observer().serviceProgress(position); }

void ServiceController::failed(const QString& sysLogPrefix, const fp::Error& error, const QString& dialogText)
{
    // Every reported failure goes to two places: the system log (prefix plus error text) and the
    // dialog reporter.
    WriteSysLog(m_ctx.storage, sysLogPrefix + failureText(error));
    m_ctx.dialogs.reportFailure(dialogText);
}

void ServiceController::startFailed(const fp::Error& error)
{
    const FailureParts parts = failureParts(error);
    failed(QStringLiteral("Start Service Failed. Error:"), error,
           QStringLiteral("Start Service Failed.\r\n") + parts.errorClass + QStringLiteral(" : ") + parts.message);
}

bool ServiceController::StartService(ServiceMode mode)
{
    // The service window shows itself first and only then works, so its texts are seen from the start.
    Delay(m_options.showDelayMs);
    // Stopping always reports success; only a start can return false.
    if (mode == ServiceMode::Stop) {
        stop();
        return true;
    }
    return start();
}

void ServiceController::ToggleService()
{
    // Toggling a stopped service also runs a purge afterwards, whatever the start returned.
    if (running()) {
        StartService(ServiceMode::Stop);
        return;
    }
    StartService(ServiceMode::Start);
    PurgeTransaction();
}

bool ServiceController::findServer(QString& serverId, QString& zoneId)
{
    auto id = ServerId(m_ctx.storage, m_options.localIp);
    if (!id) {
        startFailed(id.error());
        return false;
    }
    // An empty id is a lookup that succeeded but found no server for the local address; it gets
    // its own dialog rather than an error text.
    if (id->isEmpty()) {
        m_ctx.dialogs.reportFailure(QString::fromLatin1(kNoServerAccount));
        return false;
    }
    auto zone = ServerZoneId(m_ctx.storage, m_options.localIp);
    if (!zone) {
        startFailed(zone.error());
        return false;
    }
    // The out parameters are written only after both lookups have succeeded.
    serverId = *id;
    zoneId = *zone;
    return true;
}

bool ServiceController::start()
{
    // A second start would open a second cache and find its ports taken: the running service stays as it is.
    if (running())
        return true;
    // loadUserData clears this flag when the zone cache's engine is not ready after a load, and
    // from then on starts are refused here.
    if (!engineReady()) {
        m_ctx.dialogs.reportFailure(QString::fromLatin1(kEngineNotReady));
        return false;
    }
    QElapsedTimer elapsed;
    elapsed.start();
    // The server list is read again, as every start does (a database that cannot answer shows up here first).
    constexpr std::string_view servers = sharedQuery("qryServer");
    (void)m_ctx.storage.query({QString::fromLatin1(servers.data(), qsizetype(servers.size())), {}});
    label(kTitleLabel, QStringLiteral("Vellor Meru is being started ..."));
    {
        std::lock_guard lock(m_mutex);
        // Stored under the lock because localHostName reads it from other threads.
        m_localHostName = QHostInfo::localHostName();
    }

    QString serverId;
    QString zoneId;
    if (!findServer(serverId, zoneId))
        return false;
    {
        std::lock_guard lock(m_mutex);
        m_serverId = serverId;
        m_zoneId = zoneId;
    }

    (void)m_ctx.clients.LoadValidTerminals(serverId);
    m_zoneCache->SetServerDate(serverId);
    status(QStringLiteral("Starting Up Server Listener..."));
    // If the cache cannot be opened, the failure is reported, the parameters are not read, and the
    // start continues with the previous handle and parameters.
    openCacheAndParameters();
    progress(15);
    status(QStringLiteral("Initializing Authentication Engine..."));
    startEngine();

    progress(20);
    // Read back under the lock as GetParameter stored them; a failed read leaves the previously
    // stored values in use.
    const ServiceParameters parameters = this->parameters();
    // A failed engine setting is only logged. enrollCount is text converted with toInt, so a
    // non-number becomes 0.
    if (auto set = m_ctx.engine.SetEnrollCount(parameters.enrollCount.toInt()); !set)
        WriteSysLog(m_ctx.storage, QStringLiteral("Services EnrollCount Failed. Error:") + failureText(set.error()));
    if (auto set = m_ctx.engine.SetThreshold(parameters.threshold); !set)
        WriteSysLog(m_ctx.storage, QStringLiteral("Services Threshold Failed. Error:") + failureText(set.error()));
    if (auto set = m_ctx.engine.SetOneToOneThreshold(parameters.oneToOneThreshold); !set)
        WriteSysLog(m_ctx.storage, QStringLiteral("Services OneToOneThreshold Failed. Error:") + failureText(set.error()));
    progress(30);
    status(QStringLiteral("Loading User Data..."));
    loadUserData(zoneId);

    const int handle = cacheHandle();
    // Handlers see the complete cache before the first listener opens.
    m_ctx.state.set({true, handle, serverId, zoneId});
    // The transaction log is optional in the context and learns the zone only when it is present.
    if (m_ctx.transactions)
        m_ctx.transactions->setZone(zoneId);
    m_zoneCache->setServer(zoneId, serverId);
    m_zoneCache->setServiceRunning(true);

    progress(80);
    status(QStringLiteral("Activating TCP/IP Listener..."));
    // Listener failures are reported but do not stop the start: m_running still becomes true
    // below.
    activateTerminals();
    progress(85);
    status(QStringLiteral("Activating UDP Listener..."));
    activateDiscovery(handle);
    m_zoneCache->InitializeAutoRefreshDB();

    progress(90);
    status(QStringLiteral("Updating Server Status..."));
    label(kToggleLabel, QStringLiteral("Stop Service"));
    progress(95);
    m_ctx.log.WriteStatusLine(QStringLiteral("TCP Port :") + QString::number(m_ctx.listeners.terminals().port()));
    m_ctx.log.WriteStatusLine(QStringLiteral("UDP Port :") + QString::number(m_ctx.listeners.discovery().port()));

    status(QStringLiteral("Completed."));
    {
        std::lock_guard lock(m_mutex);
        // m_running turns true only here, after every step, so running() reports false for the
        // whole start.
        m_running = true;
    }
    m_ctx.log.WriteStatusLine(QStringLiteral("Vellor Meru is ready..."));
    progress(100);
    (void)m_ctx.log.WriteEventLog(QStringLiteral("Services Started  - ") + elapsedText(elapsed.elapsed())
                                  + QStringLiteral(" "));
    Delay(m_options.closeDelayMs);
    return true;
}

void ServiceController::openCacheAndParameters()
{
    auto cache = m_ctx.engine.OpenFPCacheDB();
    if (!cache) {
        const fp::Error error = engineError(cache.error().message);
        failed(QStringLiteral("Services Getting System Parameter Failed. Error:"), error,
               raisedText(QStringLiteral("Getting System Parameter Failed."), failureParts(error)));
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        m_cacheHandle = *cache;
    }
    // The handle is kept under the mutex for cacheHandle, and it is also given to the template
    // cache that liveCache exposes.
    m_cache->setHandle(*cache);
    progress(10);
    status(QStringLiteral("Getting System Parameter..."));
    GetParameter();
    // Clients are removed even when GetParameter failed, since its result is not checked.
    m_ctx.clients.RemoveClient();
}

bool ServiceController::GetParameter()
{
    // readServiceParameters works on a copy of the current values, and the stored parameters are
    // replaced only when it succeeds.
    ServiceParameters parameters = this->parameters();
    QStringList refusals;
    auto read = readServiceParameters(m_ctx.storage, parameters, &refusals);
    if (!read) {
        failed(QStringLiteral("MainFUNC GetParameter Failed. Error:"), read.error(),
               raisedText(QStringLiteral("GetParameter Failed"), failureParts(read.error())));
        return false;
    }
    // A level that cannot be used is said once per start, where the operator looks: the service
    // window's steps, the event log and the system log.
    for (const QString& refused : refusals) {
        // Each refusal is shown as a step, written to the event log and written to the system log,
        // but it does not fail the read.
        status(refused);
        (void)m_ctx.log.WriteEventLog(refused);
        WriteSysLog(m_ctx.storage, QStringLiteral("MainFUNC GetParameter Refused. ") + refused);
    }
    std::lock_guard lock(m_mutex);
    m_parameters = parameters;
    return true;
}

void ServiceController::startEngine()
{
    // A server without a scanner is normal: only the call failing is an error, not its answer.
    const int code = m_ctx.engine.StartEngine();
    (void)code;
}

void ServiceController::loadUserData(const QString& zoneId)
{
    if (auto loaded = m_zoneCache->LoadZoneTemplates(zoneId); !loaded) {
        failed(QStringLiteral("Services Loading User Data Failed. Error:"), loaded.error(),
               raisedText(QStringLiteral("Loading User Data-"), failureParts(loaded.error())));
    }
    if (!m_zoneCache->engineReady()) {
        std::lock_guard lock(m_mutex);
        m_engineReady = false;
    }
}

void ServiceController::activateTerminals()
{
    const int maxConnections = parameters().maxConnections;
    // A configured maximum of zero or less is raised to one; for example, 0 gives 1, so the
    // listener accepts at least one connection.
    m_ctx.listeners.terminals().setMaxConnections(maxConnections > 0 ? maxConnections : 1);
    auto started = m_ctx.listeners.terminals().start(QHostAddress(m_options.localIp), m_options.ports.terminal);
    if (!started) {
        // The listener's error code is kept and its message is prefixed with "SocketError: "
        // before it is reported.
        const fp::Error error = fp::makeError(started.error().code, "SocketError: " + started.error().message);
        failed(QStringLiteral("Services  Activate TCP Server Failed. Error:"), error,
               raisedText(QStringLiteral("Activate TCP Server -"), failureParts(error)));
    }
}

void ServiceController::activateDiscovery(int cacheHandle)
{
    // Auto-identify needs an open cache, so it is enabled only for a positive handle; discovery
    // starts either way.
    if (cacheHandle > 0)
        (void)m_ctx.engine.SetAutoIdentify(true, cacheHandle, 0);
    auto started = m_ctx.listeners.discovery().start(QHostAddress(m_options.localIp), m_options.ports.discovery);
    if (!started) {
        const fp::Error error = fp::makeError(started.error().code, "SocketError: " + started.error().message);
        failed(QStringLiteral("Services Activate UDP Server Failed. Error:"), error,
               raisedText(QStringLiteral("Activate UDP Server -"), failureParts(error)));
    }
}

void ServiceController::stop()
{
    QElapsedTimer elapsed;
    elapsed.start();
    progress(0);
    label(kTitleLabel, QStringLiteral("Vellor Meru is being stopped ..."));
    status(QStringLiteral("Stopping Services..."));
    // Clients are dropped before the listeners close.
    m_ctx.clients.RemoveClient();
    // Each stop waits for the requests in flight on that port: none of them outlives the cache.
    m_ctx.listeners.terminals().stop();
    progress(10);
    m_ctx.listeners.discovery().stop();
    progress(30);
    // These steps have no work between them and only move the window's progress bar.
    progress(50);
    label(kToggleLabel, QStringLiteral("Start Service"));
    progress(70);
    progress(90);

    m_ctx.log.WriteStatusLine(QStringLiteral("Vellor Meru is Stopped..."));
    status(QStringLiteral("Reseting Server Status..."));
    m_zoneCache->stopAutoRefresh();
    progress(100);
    status(QStringLiteral("Completed."));
    int handle = 0;
    {
        std::lock_guard lock(m_mutex);
        // The handle is read and zeroed in one locked step, so cacheHandle() returns 0 from here
        // on and the cache is freed once below.
        m_running = false;
        handle = m_cacheHandle;
        m_cacheHandle = 0;
    }
    // Station requests still arriving find no cache rather than a freed one.
    m_ctx.state.set({false, 0, serverId(), zoneId()});
    m_zoneCache->setServiceRunning(false);
    // The template cache drops the handle and the directory is cleared before the engine frees the
    // cache.
    m_cache->setHandle(0);
    m_ctx.state.directory().clear();

    if (handle > 0) {
        (void)m_ctx.engine.SetAutoIdentify(false, handle, 0);
        if (auto freed = m_ctx.engine.FreeFPCacheDB(handle); !freed)
            WriteSysLog(m_ctx.storage, QStringLiteral("FreeFPCacheDB Failed:")
                                           + failureText(engineError(freed.error().message)));
    }
    // The engine is stopped even when freeing the cache failed or no cache was open.
    m_ctx.engine.StopEngine();
    (void)m_ctx.log.WriteEventLog(QStringLiteral("Services Stopped  - ") + elapsedText(elapsed.elapsed())
                                  + QStringLiteral(" "));
    Delay(m_options.closeDelayMs);
}

bool ServiceController::PurgeTransaction(const QDate& today)
{
    Delay(m_options.showDelayMs);
    label(kPurgeTitleLabel, QStringLiteral("Transaction is being purged."));
    label(kPurgeWaitLabel, QStringLiteral("Please wait ..."));
    auto purged = purgeTransactions(m_ctx.storage, today);
    // The purge labels are cleared whether or not the purge succeeded.
    label(kPurgeTitleLabel, QString());
    label(kPurgeWaitLabel, QString());
    if (!purged) {
        const FailureParts parts = failureParts(purged.error());
        // A failed purge is reported in the same two-part form as a failed start: an error class
        // and a message below the title.
        failed(QStringLiteral("PurgeTransaction Failed. Error:"), purged.error(),
               QStringLiteral("PurgeTransaction Failed.\r\n") + parts.errorClass + QStringLiteral(" : ") + parts.message);
        return false;
    }
    return true;
}

bool ServiceController::autoStartWanted()
{
    return readAutoStart(m_ctx.storage);
}

} // namespace tavo

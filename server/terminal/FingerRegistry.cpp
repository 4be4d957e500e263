/*
 * Checks a newly enrolled finger against the stored ones and stores it, for every port that
 * enrolls. ValidateRegFinger reads the duplicate rule from the database and passes it to the owned
 * DuplicateFingerCheck. StoreRegisteredFinger runs in a fixed order: decode the template, read the
 * user's next finger index and whether the user exists, write the enrolled finger, then add it to
 * the zone cache through addToCache. Each failure goes to the system log with a prefix naming the
 * step, and the observer's fingerprint counters move with each store. The service snapshot is read
 * once per store, so the cache handle and zone id agree within one call.
 */
#include "FingerRegistry.h"

#include <QDateTime>

#include "DuplicateFingerCheck.h"
#include "EnrolledFingerStore.h"
#include "EventLog.h"
#include "FailureText.h"
#include "Helpers.h"
#include "ServerObserver.h"
#include "ServiceState.h"
#include "Storage.h"
#include "SysLog.h"
#include "UserTemplates.h"
#include "api/FpEngineX.h"

namespace tavo {

namespace {

// Local time in the yyyy-MM-dd hh:mm:ss form, stamped on the stored finger.
QString now() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")); }

// Engine errors are recorded under the kind EngineError with the engine's own message.
QString engineFailure(const fp::Error& error)
{
    return failureText(QStringLiteral("EngineError"), QString::fromStdString(error.message));
}

} // namespace

FingerRegistry::FingerRegistry(Storage& storage, EventLog& log, fp::FpEngineX& engine, ServiceState& service)
    : m_storage(storage), m_log(log), m_engine(engine), m_service(service), m_duplicates(storage)
{
}

int FingerRegistry::ValidateRegFinger(const QString& verificationText, const QString& userId, std::int64_t callerKey)
{
    (void)callerKey; // one 1:N search: no per-caller comparison state is involved
    // A rule that cannot be read is carried into owner as its error, so both kinds of failure
    // leave through the same -1 below.
    auto rule = readDuplicateCheckMode(m_storage);
    auto owner = rule ? m_duplicates.check(*rule, userId, verificationText) : fp::Result<QString>(rule.error());
    if (!owner) {
        // A check that cannot be made counts as registered: a finger is never stored unchecked.
        WriteSysLog(m_storage, QStringLiteral("ValidateRegFinger Failed. Error:") + failureText(owner.error()));
        return -1;
    }
    // The check names the matching user in text; it is returned here as that user's number.
    return owner->toInt();
}

bool FingerRegistry::StoreRegisteredFinger(const QString& registrationText, const QString& userId, const QString& terminal)
{
    // The padded form keys every row and the cache entry below; the raw userId is only tested for
    // a user number.
    const QString padded = PadUserId(userId);
    const ServiceSnapshot service = m_service.snapshot();
    if (!UserNumber(userId)) {
        WriteSysLog(m_storage, QStringLiteral("InsertRegUser Failed.UserID :") + userId + QStringLiteral(" DevID:")
                                   + terminal + QStringLiteral(" Error:InvalidArgument-no user number"));
        return false;
    }
    // The text goes to the engine as Latin-1 bytes. Decoding it first means a template the engine
    // cannot read is refused before any row is written.
    const QByteArray text = registrationText.toLatin1();
    auto decoded = m_engine.DecodeTemplate(std::string_view(text.constData(), size_t(text.size())));
    if (!decoded) {
        WriteSysLog(m_storage, QStringLiteral("DecodeTemplate Failed.UserID :") + padded + QStringLiteral(" DevID:")
                                   + terminal + QStringLiteral(" Error:") + engineFailure(decoded.error()));
        return false;
    }
    // Both reads run before either is checked; when both fail, the index error is the one logged.
    auto index = NextFingerIndex(m_storage, padded);
    auto known = UserExists(m_storage, padded);
    if (!index || !known) {
        WriteSysLog(m_storage, QStringLiteral("Processregfp AddRegTemplateToFPCacheDB1 Failed.UserID :") + padded
                                   + QStringLiteral(" Error:") + failureText(!index ? index.error() : known.error()));
        return false;
    }
    // A missing user row makes the finger new. The prefix marks the case in later log lines: DB1
    // for a new user, DB2 for an existing one.
    const bool isNew = !*known;
    const QString failurePrefix = isNew ? QStringLiteral("Processregfp AddRegTemplateToFPCacheDB1 Failed.UserID :")
                                        : QStringLiteral("Processregfp AddRegTemplateToFPCacheDB2 Failed.UserID :");
    const EnrolledFinger finger{padded, isNew, service.zoneId, index->toInt(), registrationText, now()};
    // A failed write counts as a bad fingerprint; a successful one adds one to the fingerprints
    // counter.
    if (auto written = StoreEnrolledFinger(m_storage, finger); !written) {
        WriteSysLog(m_storage, failurePrefix + padded + QStringLiteral(" Error:") + failureText(written.error()));
        m_log.observer().counterAdded(Counter::BadFingerPrint, 1);
        return false;
    }
    m_log.observer().counterAdded(Counter::FingerPrints, 1);
    // For a new user no zone is read back: the finger was just stored with service.zoneId.
    if (isNew)
        return addToCache(service.cacheHandle, padded, registrationText, failurePrefix);
    // An existing user may belong to another zone. Its finger enters this server's cache only when
    // that zone is the one the service runs.
    auto zone = ZoneOfUser(m_storage, padded);
    if (!zone)
        WriteSysLog(m_storage, failurePrefix + padded + QStringLiteral(" Error:") + failureText(zone.error()));
    // Stored is stored: a zone that cannot be read now only leaves the cache to the next refresh.
    if (!zone || *zone != service.zoneId)
        return true;
    return addToCache(service.cacheHandle, padded, registrationText, failurePrefix);
}

// The cache entry is keyed by the padded id's number, e.g. "00042" gives 42.
bool FingerRegistry::addToCache(int cacheHandle, const QString& paddedId, const QString& text, const QString& failurePrefix)
{
    // Without a running service there is no cache: the next full load picks the finger up.
    if (cacheHandle <= 0)
        return true;
    const QByteArray ascii = text.toLatin1();
    auto added = m_engine.AddRegTemplateStrToFPCacheDB(cacheHandle, paddedId.toInt(),
                                                       std::string_view(ascii.constData(), size_t(ascii.size())));
    if (added)
        return true;
    // The failure is logged with the same prefix as the store step, so both cases read alike in
    // the system log.
    WriteSysLog(m_storage, failurePrefix + paddedId + QStringLiteral(" Error:") + engineFailure(added.error()));
    // A stored finger the cache would not take is a bad template like one that failed to load.
    m_log.observer().counterAdded(Counter::BadFingerPrint, 1);
    (void)m_log.WriteEventLog(QStringLiteral("Store Registered Finger Failed ID: ") + paddedId);
    return false;
}

} // namespace tavo

/*
 * Serves scanner stations. A connection is admitted against this server's station list. Each
 * request is dispatched to identify, store a finger, or hand out or check a user number, and the
 * answer is encoded for the wire. Work that must follow the answer, the identification transaction
 * and its event log line, is parked in a thread-local slot that replied() runs once the reply is
 * sent. Refusals go to both the event log and the system log, and a disconnect removes the station
 * from the client tracker only while the service runs.
 */
#include "StationHandlers.h"

#include <QDateTime>
#include <QElapsedTimer>

#include <functional>

#include "CallerKeys.h"
#include "ClientTracker.h"
#include "DeviceRegistry.h"
#include "EventLog.h"
#include "FailureText.h"
#include "FingerRegistry.h"
#include "Helpers.h"
#include "NextUserNumber.h"
#include "ServiceState.h"
#include "StationCodec.h"
#include "Storage.h"
#include "SysLog.h"
#include "UserDisplay.h"
#include "api/FpEngineX.h"

namespace tavo {

using protocol::StationCommand;
using protocol::StationRequest;

namespace {

// Each byte becomes one Latin-1 character, and the explicit size keeps embedded NUL bytes.
QString fromWire(const std::string& text) { return QString::fromLatin1(text.data(), qsizetype(text.size())); }

// What the connection thread records once the station has its answer; exchanges on one connection are
// answered one after the other, on that connection's own thread.
thread_local std::function<void()> t_afterReply;

} // namespace

bool StationHandlers::connected(const QString& peerIp)
{
    (void)m_ctx.log.WriteEventLog(QStringLiteral("Vellor ZENT Scanner Client  ") + peerIp + QStringLiteral(" Time: ")
                                  + QStringLiteral(" ")
                                  + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    // When this is empty, a peer that is not admitted is refused without being entered.
    const QString serverId = m_ctx.service.snapshot().serverId;
    // Admission first, from what the operator set: an enabled scanner station of this server. Nothing
    // about a refused peer's rows changes; an address never seen is entered disabled for the operator.
    auto admitted = ScannerAdmitted(m_ctx.storage, peerIp, serverId);
    if (!admitted) {
        refuse(peerIp, QStringLiteral("the station list cannot be read: ") + failureText(admitted.error()));
        return false;
    }
    if (!*admitted) {
        auto known = DeviceKnown(m_ctx.storage, peerIp);
        if (known && !*known && !serverId.isEmpty())
            RegisterScanner(m_ctx.storage, peerIp, serverId);
        refuse(peerIp, QStringLiteral("not an enabled scanner station of this server"));
        return false;
    }
    // An admitted peer is registered with this server's id and touched in the client tracker
    // before its first request.
    RegisterScanner(m_ctx.storage, peerIp, serverId);
    m_ctx.clients.TouchClient(peerIp);
    return true;
}

void StationHandlers::replied(const QString& peerIp)
{
    (void)peerIp;
    if (!t_afterReply)
        return;
    // Moved out and then reset before running, since a moved-from std::function is not guaranteed
    // to be empty; this keeps the next exchange from repeating the work.
    const std::function<void()> work = std::move(t_afterReply);
    t_afterReply = nullptr;
    work();
}

void StationHandlers::dropped(const QString& peerIp, const QString& why) { refuse(peerIp, why); }

void StationHandlers::disconnected(const QString& peerIp)
{
    // While the service is stopped, the tracker is left untouched.
    if (m_ctx.service.snapshot().running)
        m_ctx.clients.removeStation(peerIp);
}

std::optional<std::string> StationHandlers::handle(const StationRequest& request, const QString& peerIp)
{
    switch (static_cast<StationCommand>(request.command)) {
    case StationCommand::Identify: return identify(request, peerIp);
    case StationCommand::StoreFinger: return storeFinger(request);
    case StationCommand::NextUserId: return nextUserId(peerIp);
    case StationCommand::CheckUserId: return checkUserId(request, peerIp);
    }
    // An unknown command gets an empty reply rather than std::nullopt, which the decode failures
    // of identify and storeFinger return.
    return std::string();
}

std::optional<std::string> StationHandlers::identify(const StationRequest& request, const QString& peerIp)
{
    QElapsedTimer timer;
    timer.start();
    auto probe = m_ctx.engine.DecodeTemplate(request.templateText);
    // A probe the engine cannot decode ends here with std::nullopt, before any search or log line.
    if (!probe)
        return std::nullopt;
    const QString serverId = m_ctx.service.snapshot().serverId;
    int userId = 0;
    // 0 stays when the search finds nobody, and -1 below marks a user the access check refused;
    // both reply "-1" with no name.
    if (auto found = m_identification.search(*probe))
        userId = *found;
    const QString padded = PadUserId(QString::number(userId));
    // A user the time zones refuse is nobody; a user who is no longer valid is named by number only
    // and gets no transaction.
    AccessDecision access;
    if (userId > 0) {
        access = m_identification.access(userId);
        if (!access.allowed)
            userId = -1;
    }
    std::string reply;
    // Only an allowed and still valid user is recorded; an allowed user who is no longer valid
    // still gets the number in the reply.
    const bool shown = userId > 0 && access.valid;
    if (userId < 1)
        reply = protocol::encodeIdentifyReply("-1", "");
    else
        reply = protocol::encodeIdentifyReply(padded.toStdString(), access.userName.toLatin1().toStdString());
    const QString line = QStringLiteral("ZENT Verify User ") + peerIp + QStringLiteral(" - ") + elapsedText(timer.elapsed())
                         + QStringLiteral(" : ") + (userId < 1 ? QStringLiteral("Failed") : padded);
    // The station has its answer before the transaction is recorded.
    t_afterReply = [this, shown, padded, peerIp, serverId, line] {
        if (shown) {
            m_identification.record(padded, peerIp, serverId);
        } else {
            ClearIdentifiedUser(m_ctx.log.observer());
        }
        (void)m_ctx.log.WriteEventLog(line);
    };
    return reply;
}

std::optional<std::string> StationHandlers::storeFinger(const StationRequest& request)
{
    if (!m_ctx.engine.DecodeTemplate(request.registrationText))
        return std::nullopt;
    // A user id that is not a number is answered NotStored without touching the engine's caller
    // state.
    const auto number = UserNumber(fromWire(request.userId).trimmed());
    if (!number)
        return protocol::encodeStoreFingerReply(protocol::StoreOutcome::NotStored);
    const QString userId = QString::number(*number);
    const std::int64_t key = connectionCallerKey();
    // The verification text is checked against enrolled fingers under this connection's caller
    // key, and a nonzero owner means the finger already belongs to someone; the key is forgotten
    // right after, whatever the result.
    const int owner = m_ctx.fingers.ValidateRegFinger(fromWire(request.verificationText), userId, key);
    m_ctx.engine.ForgetCaller(key);
    if (owner != 0)
        return protocol::encodeStoreFingerReply(protocol::StoreOutcome::AlreadyEnrolled);
    const bool stored = m_ctx.fingers.StoreRegisteredFinger(fromWire(request.registrationText), userId, QStringLiteral("0"));
    return protocol::encodeStoreFingerReply(stored ? protocol::StoreOutcome::Stored : protocol::StoreOutcome::NotStored);
}

std::string StationHandlers::nextUserId(const QString& peerIp)
{
    QElapsedTimer timer;
    timer.start();
    auto next = NextUserNumber(m_ctx.storage);
    QString padded;
    // On failure the station receives an empty number, and the cause goes to the system log only.
    if (next)
        padded = PadUserId(QString::number(*next));
    else
        WriteSysLog(m_ctx.storage, QStringLiteral("Retrieve RegID Failed.UserID : Error:") + failureText(next.error()));
    (void)m_ctx.log.WriteEventLog(QStringLiteral("GetID ") + peerIp + QStringLiteral(" - ") + elapsedText(timer.elapsed())
                                  + QStringLiteral(" "));
    return protocol::encodeNextUserIdReply(padded.toStdString());
}

std::string StationHandlers::checkUserId(const StationRequest& request, const QString& peerIp)
{
    QElapsedTimer timer;
    timer.start();
    // "Taken" unless the database said the number is free (see the terminal's check); only one to five
    // digits are a number: "1e3" is not 1000.
    bool taken = true;
    if (const auto number = UserNumber(fromWire(request.userId).trimmed())) {
        auto exists = UserNumberTaken(m_ctx.storage, *number);
        if (!exists)
            WriteSysLog(m_ctx.storage, QStringLiteral("Velidate RegID Failed.UserID :") + QString::number(*number)
                                           + QStringLiteral(" Error:") + failureText(exists.error()));
        else
            taken = *exists;
    }
    (void)m_ctx.log.WriteEventLog(QStringLiteral("Check ID  ") + peerIp + QStringLiteral(" - ")
                                  + elapsedText(timer.elapsed()) + QStringLiteral(" "));
    return protocol::encodeCheckUserIdReply(taken);
}

void StationHandlers::refuse(const QString& peerIp, const QString& why)
{
    // Every refusal and drop is written to both logs with the same text.
    const QString text = QStringLiteral("Scanner Station Refused From ") + peerIp + QStringLiteral(" : ") + why;
    (void)m_ctx.log.WriteEventLog(text);
    WriteSysLog(m_ctx.storage, text);
}

} // namespace tavo

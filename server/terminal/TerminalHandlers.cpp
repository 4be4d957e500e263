/*
 * Answers each terminal request by its command: identification or 1:1 verification, enrollment
 * sample by sample, the next user number, the user-number check and the name servers. Verification
 * runs under a fresh caller key that is dropped on exit. Enrollment keeps its engine state under
 * the terminal's address key across connections until a sample ends it. Handlers build the reply
 * bytes at once and leave the recording work (transaction, counters, request line) in the
 * thread-local t_afterReply, which replied() runs once the reply is out. Failures go to the system
 * log through failed(), tagged with the terminal number.
 */
#include "TerminalHandlers.h"

#include <array>
#include <functional>
#include <limits>

#include "CallerKeys.h"
#include "ClientTracker.h"
#include "EventLog.h"
#include "FailureText.h"
#include "FingerRegistry.h"
#include "Helpers.h"
#include "NameServers.h"
#include "ImageBounds.h"
#include "NextUserNumber.h"
#include "ServerObserver.h"
#include "ServiceState.h"
#include "Storage.h"
#include "SysLog.h"
#include "TerminalReplyEncoder.h"
#include "TransactionLog.h"
#include "UserDisplay.h"
#include "UserTemplates.h"
#include "ZoneStatistics.h"
#include "api/FpEngineX.h"

namespace tavo {

using protocol::TerminalCommand;
using protocol::TerminalRequest;

namespace {

QString engineFailure(const fp::Error& error)
{
    return failureText(QStringLiteral("EngineError"), QString::fromStdString(error.message));
}

// Drops whatever a one-request connection left in the engine under its key.
struct ForgetOnExit {
    fp::FpEngineX& engine;
    std::int64_t key;
    // Runs on every return from verifyTemplate, early or late, so no capture or template outlives
    // the connection under its key.
    ~ForgetOnExit() { engine.ForgetCaller(key); }
};

// The failure text for an image that acceptableNetworkImage refused; both verification and
// enrollment log it.
constexpr char kImageRefused[] = "RangeError-not a sensor image, or more pixels than the largest sensor";

std::span<const std::uint8_t> imageOf(const TerminalRequest& request) { return request.image; }

// What the connection thread records once the terminal has its answer. One request per connection and
// one connection per thread: the thread's own slot needs no lock.
thread_local std::function<void()> t_afterReply;

} // namespace

// Whether a peer counts as a terminal is decided entirely by the client list.
bool TerminalHandlers::admits(const QString& peerIp) { return m_ctx.clients.isValidTerminal(peerIp); }

bool TerminalHandlers::listed(const QString& peerIp)
{
    // While the list is due for a re-read, the connection's own thread reads it and decides: strangers
    // get that far only then, once per lifetime of the list.
    return m_ctx.clients.isListedTerminal(peerIp) || m_ctx.clients.listStale();
}

void TerminalHandlers::refused(const QString& peerIp, const QString& why)
{
    // Nothing in the database for a peer that is turned away, and only a few lines while many are: a
    // stranger's flood must not cost the terminals their database or the disk its space.
    const QString text = QStringLiteral("Terminal Request Refused From ") + peerIp + QStringLiteral(" : ") + why;
    // Only lines the throttle passes reach the event log; nothing is written to the database.
    if (const auto line = m_refusals.pass(text))
        (void)m_ctx.log.WriteEventLog(*line);
}

void TerminalHandlers::replied(const QString& peerIp)
{
    (void)peerIp;
    if (!t_afterReply)
        return;
    // The work is moved out and the slot cleared before it runs. A second replied() on the thread
    // then finds nothing, and anything the work stores in the slot is not wiped afterwards.
    const std::function<void()> work = std::move(t_afterReply);
    t_afterReply = nullptr;
    work();
}

std::optional<std::vector<std::uint8_t>> TerminalHandlers::handle(const TerminalRequest& request, const QString& peerIp)
{
    // CardVerification answers an identity record with no user. A command value outside the switch
    // gets an empty reply.
    switch (static_cast<TerminalCommand>(request.command)) {
    case TerminalCommand::VerifyTemplate: return verifyTemplate(request, peerIp);
    case TerminalCommand::RegisterTemplate: return registerTemplate(request, peerIp);
    case TerminalCommand::RetrieveUserId: return retrieveUserId(request, peerIp);
    case TerminalCommand::ValidateUserId: return validateUserId(request, peerIp);
    case TerminalCommand::RetrieveDns: return retrieveDns();
    case TerminalCommand::CardVerification: return protocol::encodeIdentityReply({});
    }
    return protocol::encodeEmptyReply();
}

std::vector<std::uint8_t> TerminalHandlers::verifyTemplate(const TerminalRequest& request, const QString& peerIp)
{
    QElapsedTimer timer;
    timer.start();
    const std::int64_t key = connectionCallerKey();
    ForgetOnExit forget{m_ctx.engine, key};
    Recognised who;
    // A refused image never reaches the engine. who stays empty, so the reply names no user and
    // the line ends in "Failed".
    if (!acceptableNetworkImage(request.image))
        failed(request.userId == 0 ? QStringLiteral("Verification 1:N Failed.UserID :")
                                   : QStringLiteral("Verification 1:1 Failed.UserID :"),
               QStringLiteral("0"), request, QString::fromLatin1(kImageRefused));
    else
        who = request.userId == 0 ? identify(request, key) : verify(request, key);

    protocol::IdentityRecord record;
    QString tail = QStringLiteral("Failed");
    // Only a found user defers the record and the request line until after the reply. A failure
    // writes its line now.
    if (who.userId > 0) {
        record.userId = who.userId;
        record.userName = who.userName.toLatin1().toStdString();
        const QString padded = PadUserId(QString::number(who.userId));
        tail = padded;
        const QString serverId = m_ctx.service.snapshot().serverId;
        // Everything is captured by value because the lambda runs after this function returns. The
        // copied timer keeps its start, so the logged time includes sending the reply.
        t_afterReply = [this, padded, peerIp, serverId, timer, tail] {
            m_identification.record(padded, peerIp, serverId);
            requestLine(QStringLiteral("Verify User "), peerIp, timer, QStringLiteral(" : ") + tail);
        };
        return protocol::encodeIdentityReply(record);
    }
    requestLine(QStringLiteral("Verify User "), peerIp, timer, QStringLiteral(" : ") + tail);
    return protocol::encodeIdentityReply(record);
}

TerminalHandlers::Recognised TerminalHandlers::identify(const TerminalRequest& request, std::int64_t key)
{
    const QString failure = QStringLiteral("Verification 1:N Failed.UserID :");
    (void)m_ctx.log.WriteEventLog(QStringLiteral("1:N Start Verify"));
    std::array<int, 2> result{};
    int userId = 0;
    // Only an extraction result of 0 goes on to fetch and search. Any other value ends with nobody
    // found and no system-log line.
    auto extracted = m_ctx.engine.ExtractImageFromSensor(imageOf(request), int(request.image.size()), false, result, key);
    if (!extracted) {
        failed(failure, QStringLiteral("0"), request, engineFailure(extracted.error()));
    } else if (*extracted == 0) {
        // A template that cannot be fetched also ends with nobody found and nothing logged.
        if (auto probe = m_ctx.engine.FetchVerTemplate(key)) {
            auto found = m_identification.search(*probe);
            if (found)
                userId = *found;
            else
                failed(failure, QStringLiteral("0"), request, engineFailure(found.error()));
        }
    }
    (void)m_ctx.log.WriteEventLog(QStringLiteral("1:N End Verify"));
    if (userId <= 0)
        return {};
    // A user the search found must still pass the access check; a time-zone refusal is logged on
    // this 1:N path.
    auto name = admittedUser(userId, true);
    if (!name)
        return {};
    return {userId, *name};
}

TerminalHandlers::Recognised TerminalHandlers::verify(const TerminalRequest& request, std::int64_t key)
{
    const QString failure = QStringLiteral("Verification 1:1 Failed.UserID :");
    // The number is cast to int below, so anything above the int32 range is refused first.
    if (request.userId > std::uint32_t(std::numeric_limits<std::int32_t>::max())) {
        failed(failure, QString::number(request.userId), request, QStringLiteral("RangeError-user number too large"));
        return {};
    }
    std::array<int, 2> result{};
    auto extracted = m_ctx.engine.ExtractImageFromSensor(imageOf(request), int(request.image.size()), false, result, key);
    // A nonzero result ends quietly. An engine error is logged with "-1" in place of the user.
    if (!extracted || *extracted != 0) {
        if (!extracted)
            failed(failure, QStringLiteral("-1"), request, engineFailure(extracted.error()));
        return {};
    }
    auto captured = m_ctx.engine.FetchTemplateStr(key);
    if (!captured) {
        failed(failure, QString::number(*extracted), request, engineFailure(captured.error()));
        return {};
    }
    const int userId = int(request.userId);
    // Access is checked before the stored templates are read, so a refused user costs no template
    // query.
    auto name = admittedUser(userId, false);
    if (!name)
        return {};
    auto stored = UserTemplateTexts(m_ctx.storage, PadUserId(QString::number(userId)));
    if (!stored) {
        failed(failure, QString::number(*extracted), request, failureText(stored.error()));
        return {};
    }
    // Each stored template is compared with the capture, and the first match admits. A comparison
    // that errs or does not match moves on; when none matches, the result is empty.
    for (const QString& storedText : *stored) {
        std::string text = storedText.toStdString();
        bool changed = false;
        auto same = m_ctx.engine.CompareTemplateStr(text, *captured, false, changed, key);
        if (same && *same)
            return {userId, *name};
    }
    return {};
}

std::optional<QString> TerminalHandlers::admittedUser(int userId, bool logTimeZone)
{
    // Both allowed and valid are required. Only a refusal on allowed can be logged; one on valid
    // is silent.
    const AccessDecision access = m_identification.access(userId);
    if (!access.allowed) {
        if (logTimeZone)
            (void)m_ctx.log.WriteEventLog(QStringLiteral("User :") + PadUserId(QString::number(userId))
                                          + QStringLiteral(" Time Zone Validation Failed. "));
        return std::nullopt;
    }
    if (!access.valid)
        return std::nullopt;
    return access.userName;
}

std::vector<std::uint8_t> TerminalHandlers::registerTemplate(const TerminalRequest& request, const QString& peerIp)
{
    QElapsedTimer timer;
    timer.start();
    const QString userText = QString::number(request.userId);
    const QString failure = QStringLiteral("Registration Failed.UserID :");
    fp::FpEngineX& engine = m_ctx.engine;
    // One enrollment per terminal: its samples arrive on separate connections from the same address.
    const std::int64_t key = terminalCallerKey(peerIp);
    // A refused image also abandons any enrollment under way for this terminal, so its next
    // attempt must start again at sample 1.
    if (!acceptableNetworkImage(request.image)) {
        failed(failure, userText, request, QString::fromLatin1(kImageRefused));
        engine.AbortEnroll(key);
        engine.ForgetCaller(key);
        requestLine(QStringLiteral("Register User "), peerIp, timer, QStringLiteral(" "));
        return protocol::encodeEnrollReply(protocol::EnrollState::Failed);
    }
    std::array<int, 2> result{};
    int state = fp::EnrollFailed;
    // Sample 1 always starts fresh, discarding any unfinished enrollment of the same terminal.
    if (request.sampleNo == 1) {
        engine.AbortEnroll(key);
        auto started = engine.StartEnroll(key);
        if (!started)
            failed(failure, userText, request, engineFailure(started.error()));
    }
    // A later sample with no enrollment under way (the terminal skipped sample 1, or the server
    // restarted) would be a plain extraction answering 0: it must not store a one-sample finger.
    if (request.sampleNo != 1 && !engine.IsRegister(key)) {
        requestLine(QStringLiteral("Register User "), peerIp, timer, QStringLiteral(" "));
        return protocol::encodeEnrollReply(protocol::EnrollState::Failed);
    }
    // The low byte of the extraction result is taken as the enroll state.
    auto extracted = engine.ExtractImageFromSensor(imageOf(request), int(request.image.size()), false, result, key);
    if (!extracted)
        failed(failure, userText, request, engineFailure(extracted.error()));
    else
        state = *extracted & 0xFF;

    // The sample that completes the enrollment is checked and stored, whichever number it has (with an
    // enroll count of 1 that is sample 1). Success is answered only once the finger is stored.
    const bool completes = extracted && state == fp::EnrollSucceeded;
    QString regText;
    // The duplicate check runs on every later sample, and on sample 1 only when it completes the
    // enrollment. With an enroll count of 3, samples 2 and 3 are checked and sample 1 is not.
    if (extracted && (request.sampleNo != 1 || completes)) {
        QString verText;
        auto reg = engine.FetchRegTemplate(key);
        auto ver = engine.FetchVerTemplate(key);
        auto regEncoded = reg ? engine.EncodeTemplate(*reg) : fp::Result<std::string>(reg.error());
        auto verEncoded = ver ? engine.EncodeTemplate(*ver) : fp::Result<std::string>(ver.error());
        if (regEncoded && verEncoded) {
            regText = QString::fromStdString(*regEncoded);
            verText = QString::fromStdString(*verEncoded);
        } else {
            WriteSysLog(m_ctx.storage, QStringLiteral("EncodeTemplate1 Failed.UserID :") + userText + QStringLiteral(" DevID:")
                                           + QString::number(request.terminalNo) + QStringLiteral(" Error:")
                                           + engineFailure(regEncoded ? verEncoded.error() : regEncoded.error()));
        }
        // Any nonzero answer fails the sample: either another user owns this finger, or -1 because
        // the check could not run.
        if (m_ctx.fingers.ValidateRegFinger(verText, userText, key) != 0) {
            state = fp::EnrollFailed;
            (void)m_ctx.log.WriteEventLog(QStringLiteral("Validate Register Finger Template Failed"));
        } else {
            (void)m_ctx.log.WriteEventLog(QStringLiteral("Validate Register Finger Template OK"));
        }
    }
    if (state == fp::EnrollSucceeded) {
        // An enroll count changed under a running enrollment (a restart between samples) makes the
        // sample numbers disagree with the engine: nothing is stored, so nothing succeeded.
        const bool stored = engine.EnrollCount() == request.sampleNo
                            && m_ctx.fingers.StoreRegisteredFinger(regText, userText,
                                                                   QString::number(request.terminalNo));
        if (!stored)
            state = fp::EnrollFailed;
    }
    // Success and failure both end the enrollment and clear the key; any other state keeps it for
    // the terminal's next connection.
    if (state == fp::EnrollSucceeded || state == fp::EnrollFailed) {
        engine.AbortEnroll(key);
        engine.ForgetCaller(key);
    }
    // After the answer: the line, and the zone's user and fingerprint counts the enrollment may have moved.
    t_afterReply = [this, peerIp, timer] {
        const QString zoneId = m_ctx.service.snapshot().zoneId;
        if (auto users = ZoneUserCount(m_ctx.storage, zoneId))
            m_ctx.log.observer().counterChanged(Counter::Users, *users);
        requestLine(QStringLiteral("Register User "), peerIp, timer, QStringLiteral(" "));
        if (auto fingers = ZoneTemplateCount(m_ctx.storage, zoneId))
            m_ctx.log.observer().counterChanged(Counter::FingerPrints, *fingers);
    };
    // The engine's enroll state is sent to the terminal as it is.
    return protocol::encodeEnrollReply(static_cast<protocol::EnrollState>(state));
}

std::optional<std::vector<std::uint8_t>> TerminalHandlers::retrieveUserId(const TerminalRequest& request,
                                                                         const QString& peerIp)
{
    QElapsedTimer timer;
    timer.start();
    // On a database error nothing is returned, so no reply bytes are encoded for this request.
    auto last = NextUserNumber(m_ctx.storage);
    if (!last) {
        failed(QStringLiteral("Retrieve RegID Failed.UserID :"), QString(), request, failureText(last.error()));
        return std::nullopt;
    }
    const qint64 next = *last;
    const QString padded = PadUserId(QString::number(next));
    // The padded text is empty above 99999. For example, a highest number of 99999 gives 100000,
    // which is refused.
    if (padded.isEmpty()) {
        failed(QStringLiteral("Retrieve RegID Failed.UserID :"), QString::number(next), request,
               QStringLiteral("RangeError-no free user number below 100000"));
        return std::nullopt;
    }
    requestLine(QStringLiteral("GetID "), peerIp, timer, QStringLiteral(" "));
    // The number has passed the padding check, so it is at most 99999 and fits in int32.
    return protocol::encodeNextUserIdReply(std::int32_t(next));
}

std::vector<std::uint8_t> TerminalHandlers::validateUserId(const TerminalRequest& request, const QString& peerIp)
{
    QElapsedTimer timer;
    timer.start();
    // "Taken" unless the database said the number is free: an enrollment under a number that only
    // looked free would add a stranger's finger to an existing user. A number outside 1..99999 can
    // never be enrolled, so it is never free either.
    bool taken = true;
    // Numbers above kLastUserNumber skip the database and are answered as taken.
    const auto number = request.userId <= std::uint32_t(kLastUserNumber)
                            ? UserNumber(QString::number(request.userId))
                            : std::nullopt;
    if (number) {
        auto exists = UserNumberTaken(m_ctx.storage, *number);
        // A query error is logged, and taken stays true.
        if (!exists)
            failed(QStringLiteral("Velidate RegID Failed.UserID :"), QStringLiteral("1"), request,
                   failureText(exists.error()));
        else
            taken = *exists;
    }
    requestLine(QStringLiteral("Check ID  "), peerIp, timer, QStringLiteral(" "));
    return protocol::encodeCheckUserIdReply(taken);
}

std::vector<std::uint8_t> TerminalHandlers::retrieveDns()
{
    std::vector<protocol::Ipv4Octets> servers;
    // When the addresses cannot be read, an empty server list is still encoded and sent.
    auto addresses = NameServerAddresses(m_ctx.storage);
    if (!addresses) {
        WriteSysLog(m_ctx.storage, QStringLiteral("Retrieve DNS Failed. Error:") + failureText(addresses.error()));
    } else {
        for (const QString& address : *addresses) {
            // A row that is no dotted address is left out rather than sent as garbage octets.
            if (auto octets = protocol::parseIpv4Octets(address.trimmed().toStdString()))
                servers.push_back(*octets);
        }
    }
    return protocol::encodeDnsReply(servers);
}

// Builds a system-log line: step text, value, then " DevID:" with the terminal number, then "
// Error:" with the failure.
void TerminalHandlers::failed(const QString& what, const QString& value, const TerminalRequest& request,
                              const QString& failure)
{
    WriteSysLog(m_ctx.storage, what + value + QStringLiteral(" DevID:") + QString::number(request.terminalNo)
                                   + QStringLiteral(" Error:") + failure);
}

// Builds an event line: label, peer address, " - ", the elapsed time as text, then the tail.
void TerminalHandlers::requestLine(const QString& label, const QString& peerIp, const QElapsedTimer& timer,
                                   const QString& tail)
{
    (void)m_ctx.log.WriteEventLog(label + peerIp + QStringLiteral(" - ") + elapsedText(timer.elapsed()) + tail);
}

} // namespace tavo

#include "TransactionLog.h"

#include <QSqlQuery>

#include "Database.h"
#include "EventLog.h"
#include "FailureReporter.h"
#include "FailureText.h"
#include "Helpers.h"
#include "RecentTransactions.h"
#include "Storage.h"
#include "SysLog.h"

namespace tavo {
namespace {

constexpr std::chrono::seconds kRetryPause{1};

constexpr char kInsert[] =
    "INSERT INTO GENERAL_LOG(USER_ID,DEV_ID,SVR_ID,LOG_DATE,LOG_TIME )VALUES (?, ?, ?, ?, ?)";
constexpr char kDeviceOfIp[] = "SELECT DEV_ID FROM DEVICE WHERE DEV_IP=? ORDER BY ID LIMIT 1";
constexpr char kMarkInsert[] = "INSERT INTO SYSLOG(SL_MSG,SL_DATE )VALUES (?, ?)";
constexpr char kMarkCount[] = "SELECT COUNT(*) FROM SYSLOG WHERE SL_MSG=?";
constexpr char kSameRowCount[] =
    "SELECT COUNT(*) FROM GENERAL_LOG WHERE USER_ID=? AND DEV_ID=? AND SVR_ID=? AND LOG_DATE=? AND LOG_TIME=?";

bool countsAny(QSqlQuery& query)
{
    return query.next() && query.value(0).toLongLong() > 0;
}

QString describe(const SpooledTransaction& t)
{
    return QStringLiteral("UserID :") + t.userId + QStringLiteral(" DevIP:") + t.peerIp + QStringLiteral(" at ")
           + t.date + QLatin1Char(' ') + t.time;
}

} // namespace

struct TransactionLog::Attempt {
    // Busy: the database answers but could not take the row now (lock wait, deadlock, read-only node,
    // ...); the row waits in the spool like one for an unreachable database.
    enum Kind { Written, AlreadyWritten, Unreachable, InDoubt, Busy, Refused } kind;
    QString devId;   // the terminal number used, once looked up
    QString failure; // "<class>-<message>" of a refusal or of a busy database
};

QString spoolMark(const SpooledTransaction& t)
{
    return QStringLiteral("InsertAttLog Spooled.UserID :") + t.userId + QStringLiteral(" DevIP:") + t.peerIp
           + QStringLiteral(" Spool:") + t.id;
}

TransactionLog::TransactionLog(Storage& storage, EventLog& log, TransactionSpool& spool)
    : m_storage(storage), m_log(log), m_spool(spool)
{
}

TransactionLog::~TransactionLog()
{
    stopRetrying();
}

void TransactionLog::setZone(const QString& zoneId)
{
    std::lock_guard lock(m_writeMutex);
    m_zoneId = zoneId;
}

TransactionLog::Attempt TransactionLog::write(const SpooledTransaction& t, bool fromSpool, bool mayBeWritten)
{
    QString devId = t.devId.value_or(QStringLiteral(""));
    const auto sql = [](const char* text) { return QString::fromLatin1(text); };
    // Before the commit nothing can have been written: a connection lost at any point up to it (a
    // restarted server, an idle kill) gets one fresh one and the whole write runs again.
    const TransactionOutcome outcome = m_storage.transaction(
        [&](StatementRunner& runner) {
            if (mayBeWritten) {
                if (!runner.run({sql(kMarkCount), {spoolMark(t)}}))
                    return false;
                bool found = countsAny(runner.query());
                if (!found && t.inDoubt && t.devId) {
                    if (!runner.run({sql(kSameRowCount), {t.userId, *t.devId, t.serverId, t.date, t.time}}))
                        return false;
                    found = countsAny(runner.query());
                }
                if (found)
                    return false; // already written: nothing to commit
            }
            if (!t.devId) {
                if (!runner.run({sql(kDeviceOfIp), {t.peerIp}}))
                    return false;
                // No such terminal is logged as an empty number, never NULL.
                devId = runner.query().next() ? runner.query().value(0).toString() : QStringLiteral("");
            }
            if (!runner.run({sql(kInsert), {t.userId, devId, t.serverId, t.date, t.time}}))
                return false;
            return !fromSpool
                || runner.run({sql(kMarkInsert),
                               {spoolMark(t),
                                QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))}});
        },
        Reconnect::BeforeCommit);
    switch (outcome.kind) {
    case TransactionOutcome::Committed:
        return {Attempt::Written, devId, {}};
    case TransactionOutcome::RolledBack:
        return {Attempt::AlreadyWritten, devId, {}};
    case TransactionOutcome::Failed:
        // The database answered: only the values themselves make a row that can never be written.
        return {isDataError(outcome.error) ? Attempt::Refused : Attempt::Busy, devId,
                failureText(outcome.errorClass, outcome.message)};
    case TransactionOutcome::InDoubt:
        // The answer to the commit is lost: it may have been written. Retried with a check.
        return {Attempt::InDoubt, devId, {}};
    case TransactionOutcome::Unreachable:
        break;
    }
    return {Attempt::Unreachable, devId, {}};
}

void TransactionLog::logRefusal(const SpooledTransaction& t, const QString& failure)
{
    m_storage.reporter().reportFailure(QStringLiteral("ExecDB Failed\n\rError : ") + failure);
    WriteSysLog(m_storage, QStringLiteral("InsertAttLog Failed.UserID :") + t.userId + QStringLiteral(" DevIP:")
                               + t.peerIp + QStringLiteral(" Error:") + failure);
}

void TransactionLog::showRecent()
{
    if (!m_zoneId.isEmpty() && m_log.observer().showsDetails())
        ShowRecentTransactions(m_storage, m_log.observer(), m_zoneId);
}

TransactionLog::Outcome TransactionLog::keep(SpooledTransaction transaction, const QString& why)
{
    if (auto kept = m_spool.append(transaction); !kept) {
        (void)m_log.WriteEventLog(QStringLiteral("InsertAttLog Failed.") + describe(transaction)
                                  + QStringLiteral(" Error:") + why + QStringLiteral("; spool: ")
                                  + QString::fromStdString(kept.error().message));
        return Outcome::Lost;
    }
    (void)m_log.WriteEventLog(QStringLiteral("Transaction kept in the spool (") + why + QStringLiteral("): ")
                              + describe(transaction));
    return Outcome::Spooled;
}

TransactionLog::Outcome TransactionLog::InsertAttLog(const QString& userId, const QString& peerIp,
                                                     const QString& serverId, const QDateTime& when)
{
    SpooledTransaction t;
    t.id = TransactionSpool::newId();
    t.userId = PadUserId(userId);
    t.peerIp = peerIp;
    t.serverId = serverId;
    t.date = when.toString(QStringLiteral("yyyy-MM-dd"));
    t.time = when.toString(QStringLiteral("hh:mm:ss"));

    std::lock_guard lock(m_writeMutex);
    if (t.userId.isEmpty()) {
        // Not a user number: no database would take it, and the spool could not name it.
        t.userId = userId;
        logRefusal(t, failureText(QStringLiteral("InvalidArgument"), QStringLiteral("not a user number")));
        return Outcome::Refused;
    }
    // Earlier transactions still waiting go first.
    if (m_spool.hasPending()) {
        const Outcome kept = keep(t, QStringLiteral("earlier transactions are waiting"));
        if (kept == Outcome::Spooled && std::chrono::steady_clock::now() - m_lastUnreachable >= kRetryPause)
            flushLocked();
        return kept;
    }
    const Attempt attempt = write(t, false, false);
    switch (attempt.kind) {
    case Attempt::Written:
    case Attempt::AlreadyWritten:
        showRecent();
        return Outcome::Written;
    case Attempt::Refused:
        logRefusal(t, attempt.failure);
        return Outcome::Refused;
    case Attempt::InDoubt:
        t.devId = attempt.devId;
        t.inDoubt = true;
        m_lastUnreachable = std::chrono::steady_clock::now();
        return keep(t, QStringLiteral("database connection lost while committing"));
    case Attempt::Busy:
        m_lastUnreachable = std::chrono::steady_clock::now();
        return keep(t, QStringLiteral("database busy: ") + attempt.failure);
    case Attempt::Unreachable:
        break;
    }
    m_lastUnreachable = std::chrono::steady_clock::now();
    return keep(t, QStringLiteral("database unreachable"));
}

int TransactionLog::flushLocked()
{
    const QList<SpooledTransaction> pending = m_spool.pending();
    int done = 0;
    for (const SpooledTransaction& t : pending) {
        // Any spooled row may have been written by an attempt whose answer, or whose spool mark, never
        // came (the program may have stopped in between): each is looked up by its SYSLOG mark first.
        const Attempt attempt = write(t, true, true);
        if (attempt.kind == Attempt::Unreachable || attempt.kind == Attempt::InDoubt || attempt.kind == Attempt::Busy) {
            m_lastUnreachable = std::chrono::steady_clock::now();
            break;
        }
        if (attempt.kind == Attempt::Refused) {
            logRefusal(t, attempt.failure);
            (void)m_log.WriteEventLog(QStringLiteral("Spooled transaction refused by the database, dropped: ")
                                      + describe(t) + QStringLiteral(" Error:") + attempt.failure);
        } else {
            (void)m_log.WriteEventLog((attempt.kind == Attempt::Written ? QStringLiteral("Spooled transaction written: ")
                                                                        : QStringLiteral("Spooled transaction was already written: "))
                                      + describe(t));
        }
        if (auto marked = m_spool.markWritten(t.id); !marked) {
            // The row stays pending (its mark in SYSLOG keeps it from being written twice); later ones wait.
            (void)m_log.WriteEventLog(QStringLiteral("Transaction spool ") + m_spool.path()
                                      + QStringLiteral(" cannot be updated: ")
                                      + QString::fromStdString(marked.error().message));
            break;
        }
        ++done;
    }
    if (done > 0) {
        (void)m_log.WriteEventLog(QStringLiteral("Transaction spool: ") + QString::number(done)
                                  + QStringLiteral(" written, ") + QString::number(m_spool.pending().size())
                                  + QStringLiteral(" waiting"));
        showRecent();
    }
    return done;
}

int TransactionLog::flushSpool()
{
    std::lock_guard lock(m_writeMutex);
    if (!m_spool.hasPending())
        return 0;
    return flushLocked();
}

void TransactionLog::retryLoop(std::chrono::milliseconds interval)
{
    for (;;) {
        {
            std::unique_lock lock(m_retryMutex);
            if (m_retryWake.wait_for(lock, interval, [this] { return m_stopRetry; }))
                break;
        }
        flushSpool();
    }
    m_storage.database().closeThisThread();
}

void TransactionLog::startRetrying(std::chrono::milliseconds interval)
{
    stopRetrying();
    {
        std::lock_guard lock(m_retryMutex);
        m_stopRetry = false;
    }
    m_retryThread = std::thread([this, interval] { retryLoop(interval); });
}

void TransactionLog::stopRetrying()
{
    {
        std::lock_guard lock(m_retryMutex);
        m_stopRetry = true;
    }
    m_retryWake.notify_all();
    if (m_retryThread.joinable())
        m_retryThread.join();
}

} // namespace tavo

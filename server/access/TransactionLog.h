#pragma once
// The transaction record of each identification (GENERAL_LOG), and the promise that none is lost:
// while the database cannot be reached, transactions wait in the local spool and are written in
// their order, once each, when it answers again. Callable from any thread; inserts are serialised
// so that order is kept between direct and spooled writes.
#include <QDateTime>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "TransactionSpool.h"

namespace tavo {

class EventLog;
class Storage;

class TransactionLog {
public:
    enum class Outcome {
        Written, // in GENERAL_LOG
        Spooled, // in the spool, to be written when the database answers
        Refused, // the database refused it for another reason: logged, not kept
        Lost,    // neither the database nor the spool file could take it: logged
    };

    TransactionLog(Storage& storage, EventLog& log, TransactionSpool& spool);
    ~TransactionLog();
    TransactionLog(const TransactionLog&) = delete;
    TransactionLog& operator=(const TransactionLog&) = delete;

    // ServerZoneId, for the recent-transactions grid shown after each write ("" shows none).
    void setZone(const QString& zoneId);

    // The terminal number is the DEV_ID of the device at peerIp, empty when there is none.
    Outcome InsertAttLog(const QString& userId, const QString& peerIp, const QString& serverId,
                         const QDateTime& when = QDateTime::currentDateTime());

    // Writes the spooled transactions in order; stops at the first that cannot reach the database.
    // Returns how many left the spool. A new transaction that finds others waiting tries this
    // itself, unless the database failed less than a second ago; the retry thread always does.
    int flushSpool();

    // Tries the spool every interval on a thread of its own, until stopRetrying() or destruction.
    void startRetrying(std::chrono::milliseconds interval);
    void stopRetrying();

private:
    struct Attempt;
    Attempt write(const SpooledTransaction& transaction, bool fromSpool, bool mayBeWritten);
    int flushLocked();
    Outcome keep(SpooledTransaction transaction, const QString& why);
    void logRefusal(const SpooledTransaction& transaction, const QString& failure);
    void showRecent();
    void retryLoop(std::chrono::milliseconds interval);

    Storage& m_storage;
    EventLog& m_log;
    TransactionSpool& m_spool;

    std::mutex m_writeMutex; // one insert or flush at a time
    QString m_zoneId;
    // When the database last failed to answer: new transactions queue behind the spool without
    // trying it again for a while, so that a database that hangs does not stall every terminal.
    std::chrono::steady_clock::time_point m_lastUnreachable{};

    std::mutex m_retryMutex;
    std::condition_variable m_retryWake;
    bool m_stopRetry = false;
    std::thread m_retryThread;
};

// The SYSLOG mark written in the same database transaction as a spooled transaction: finding it
// tells that a write whose answer was lost did commit.
QString spoolMark(const SpooledTransaction& transaction);

} // namespace tavo

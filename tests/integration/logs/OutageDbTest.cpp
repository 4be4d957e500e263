// No transaction lost: with the database out of reach (its relay taken down, for this program's
// connection only), transactions wait in the spool and are written in order, once each, when it is
// back; a refresh that cannot reach the database says so.
#include "LogsFixture.h"

#include <QElapsedTimer>
#include <QSet>
#include <QThread>

#include <atomic>
#include <thread>
#include <vector>

#include "EngineTemplateCache.h"
#include "Helpers.h"
#include "TcpProxy.h"
#include "TimeZoneCheck.h"
#include "ZoneStatistics.h"
#include "TestDatabase.h"
#include "TransactionLog.h"
#include "ZoneCache.h"
#include "api/FpEngineX.h"

namespace tavo::test {
namespace {

// Puts a TcpProxy between a second Database and Storage pair and the scratch server, so stopping
// the proxy cuts off only m_relayed while m_storage, which logged() reads through, still reaches
// the database. The TransactionLog under test writes through the relayed storage and spools to a
// file under the fixture's log folder.
class OutageDb : public LogsFixture {
protected:
    void SetUp() override
    {
        LogsFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The proxy forwards to the scratch server's own port and listens on a port of its own.
        m_proxy = std::make_unique<TcpProxy>(static_cast<std::uint16_t>(settings().port));
        ASSERT_TRUE(m_proxy->start());
        DbSettings relayed = settings();
        relayed.server = QStringLiteral("127.0.0.1");
        relayed.port = m_proxy->port();
        // A lock-wait limit of 1 second makes an insert blocked by a held lock give up quickly,
        // which the lock-wait test relies on.
        relayed.lockWaitSeconds = 1;
        m_relayedDb = std::make_unique<Database>(relayed);
        m_relayed = std::make_unique<Storage>(*m_relayedDb, m_reporter);
        m_spool = std::make_unique<TransactionSpool>(m_logRoot.filePath(QStringLiteral("spool/transactions.spool")));
        ASSERT_TRUE(m_spool->open().ok());
        m_transactions = std::make_unique<TransactionLog>(*m_relayed, *m_log, *m_spool);
        addZone(1);
        addServer(1, 1);
        addUser(1, 0, 1);
        addUser(2, 0, 1);
        exec(QStringLiteral("INSERT INTO DEVICE(DEV_ID, DEV_IP, SVR_ID) VALUES (7, '127.0.0.2', 1)"));
    }
    void TearDown() override
    {
        // The transaction log goes before the storage it writes through, and the relayed pair
        // before the proxy, before the base fixture frees the direct connection.
        m_transactions.reset();
        m_relayed.reset();
        m_relayedDb.reset();
        m_proxy.reset();
        LogsFixture::TearDown();
    }

    // GENERAL_LOG as "user|terminal|time" in insert order.
    QStringList logged()
    {
        // Read through m_storage, the direct connection, so this works while the proxy is stopped.
        auto rows = m_storage->query({QStringLiteral("SELECT USER_ID, DEV_ID, LOG_TIME FROM GENERAL_LOG ORDER BY GLOG_ID"), {}});
        EXPECT_TRUE(rows.ok());
        QStringList seen;
        while (rows.ok() && rows->next())
            seen << PadUserId(rows->value(0).toString()) + QLatin1Char('|') + rows->value(1).toString() + QLatin1Char('|')
                        + rows->value(2).toTime().toString(QStringLiteral("hh:mm:ss"));
        return seen;
    }

    TransactionLog::Outcome insert(const char* user, const char* ip, const QTime& time)
    {
        // Every transaction names server "1" and today's date at the given time.
        return m_transactions->InsertAttLog(QString::fromLatin1(user), QString::fromLatin1(ip), QStringLiteral("1"),
                                            QDateTime(QDate::currentDate(), time));
    }

    std::unique_ptr<TcpProxy> m_proxy;
    std::unique_ptr<Database> m_relayedDb;
    std::unique_ptr<Storage> m_relayed;
    std::unique_ptr<TransactionSpool> m_spool;
    std::unique_ptr<TransactionLog> m_transactions;
};

using Outcome = TransactionLog::Outcome;

TEST_F(OutageDb, TransactionsDuringAnOutageAreWrittenInOrderOnceWhenItEnds)
{
    ASSERT_EQ(insert("1", "127.0.0.2", QTime(9, 0, 0)), Outcome::Written);
    // From here the relayed connection cannot reach the database, so inserts are spooled instead
    // of written.
    m_proxy->stop();
    EXPECT_EQ(insert("2", "127.0.0.2", QTime(9, 0, 1)), Outcome::Spooled);
    EXPECT_EQ(insert("1", "127.0.0.9", QTime(9, 0, 2)), Outcome::Spooled);
    EXPECT_EQ(insert("2", "127.0.0.9", QTime(9, 0, 3)), Outcome::Spooled);
    // flushSpool returns how many entries it handled; while the database is away that is 0 and all
    // three stay pending.
    EXPECT_EQ(m_transactions->flushSpool(), 0); // still away
    EXPECT_EQ(m_spool->pending().size(), 3);
    EXPECT_TRUE(m_observer.events().contains(
        QStringLiteral("Transaction kept in the spool (database unreachable): UserID :00002 DevIP:127.0.0.2 at ")
        + QDate::currentDate().toString(Qt::ISODate) + QStringLiteral(" 09:00:01")));

    // What the spool holds survives the program: a new spool on the same file has the same three.
    TransactionSpool reread(m_spool->path());
    ASSERT_TRUE(reread.open().ok());
    EXPECT_EQ(reread.pending().size(), 3);

    ASSERT_TRUE(m_proxy->start());
    // While earlier ones wait, a new transaction queues behind them.
    EXPECT_EQ(insert("1", "127.0.0.2", QTime(9, 0, 4)), Outcome::Spooled);
    // 4: the three from the outage and the one queued behind them, in spool order; the second
    // flush finds nothing left.
    EXPECT_EQ(m_transactions->flushSpool(), 4);
    EXPECT_EQ(m_transactions->flushSpool(), 0);
    EXPECT_EQ(logged(), (QStringList{QStringLiteral("00001|7|09:00:00"), QStringLiteral("00002|7|09:00:01"),
                                     QStringLiteral("00001||09:00:02"), QStringLiteral("00002||09:00:03"),
                                     QStringLiteral("00001|7|09:00:04")}));
    const QStringList events = m_observer.events();
    EXPECT_EQ(events.filter(QStringLiteral("Spooled transaction written: ")).size(), 4);
    EXPECT_TRUE(events.contains(QStringLiteral("Transaction spool: 4 written, 0 waiting")));
    // A spool emptied by a full flush leaves its file at zero bytes.
    EXPECT_EQ(QFile(m_spool->path()).size(), 0);

    // Back to direct writes.
    EXPECT_EQ(insert("2", "127.0.0.2", QTime(9, 0, 5)), Outcome::Written);
    EXPECT_EQ(logged().size(), 6);
}

TEST_F(OutageDb, TheRetryThreadWritesAsSoonAsTheDatabaseAnswers)
{
    m_proxy->stop();
    ASSERT_EQ(insert("1", "127.0.0.2", QTime(10, 0, 0)), Outcome::Spooled);
    // A retry every 50 ms; the 200 ms sleep gives the thread several failed tries while the proxy
    // is down, and the entry must still be pending.
    m_transactions->startRetrying(std::chrono::milliseconds(50));
    QThread::msleep(200);
    EXPECT_TRUE(m_spool->hasPending());
    ASSERT_TRUE(m_proxy->start());
    QElapsedTimer waited;
    waited.start();
    // Polls for up to 10 seconds for the retry thread to empty the spool.
    while (m_spool->hasPending() && waited.elapsed() < 10000)
        QThread::msleep(20);
    // The thread is stopped before the checks so it cannot flush while they read.
    m_transactions->stopRetrying();
    EXPECT_FALSE(m_spool->hasPending());
    EXPECT_EQ(logged(), QStringList{QStringLiteral("00001|7|10:00:00")});
}

TEST_F(OutageDb, ASpooledTransactionWhoseCommitLandedIsNotWrittenAgain)
{
    // The program wrote it and its mark, then stopped before the spool learnt so.
    SpooledTransaction t;
    // A fresh id keeps the two entries apart although the rest of their fields can match.
    t.id = TransactionSpool::newId();
    t.userId = QStringLiteral("00001");
    t.peerIp = QStringLiteral("127.0.0.2");
    t.devId = QStringLiteral("7");
    t.serverId = QStringLiteral("1");
    t.date = QDate::currentDate().toString(Qt::ISODate);
    t.time = QStringLiteral("11:00:00");
    ASSERT_TRUE(m_spool->append(t).ok());
    exec(QStringLiteral("INSERT INTO GENERAL_LOG(USER_ID, DEV_ID, SVR_ID, LOG_DATE, LOG_TIME) VALUES ('00001', '7', 1, ?, ?)"),
         {t.date, t.time});
    // The SYSLOG row carrying spoolMark(t) is what flushSpool looks up to learn that t already
    // landed; next has no mark.
    exec(QStringLiteral("INSERT INTO SYSLOG(SL_MSG, SL_DATE) VALUES (?, NOW())"), {spoolMark(t)});
    SpooledTransaction next = t;
    next.id = TransactionSpool::newId();
    next.time = QStringLiteral("11:00:01");
    ASSERT_TRUE(m_spool->append(next).ok());

    // 2 handled, but only next is written: GENERAL_LOG ends with one row each, not three.
    EXPECT_EQ(m_transactions->flushSpool(), 2);
    EXPECT_EQ(logged(), (QStringList{QStringLiteral("00001|7|11:00:00"), QStringLiteral("00001|7|11:00:01")}));
    EXPECT_EQ(m_observer.events().filter(QStringLiteral("Spooled transaction was already written: ")).size(), 1);
}

// After a restart every spooled row is looked up by its mark, not only the first: all of them may have
// landed before the program learnt so.
TEST_F(OutageDb, EverySpooledRowWhoseCommitLandedIsNotWrittenAgain)
{
    QList<SpooledTransaction> landed;
    for (const char* time : {"11:10:00", "11:10:01", "11:10:02"}) {
        SpooledTransaction t;
        t.id = TransactionSpool::newId();
        t.userId = QStringLiteral("00001");
        t.peerIp = QStringLiteral("127.0.0.2");
        t.devId = QStringLiteral("7");
        t.serverId = QStringLiteral("1");
        t.date = QDate::currentDate().toString(Qt::ISODate);
        t.time = QString::fromLatin1(time);
        ASSERT_TRUE(m_spool->append(t).ok());
        exec(QStringLiteral("INSERT INTO GENERAL_LOG(USER_ID, DEV_ID, SVR_ID, LOG_DATE, LOG_TIME) VALUES ('00001', '7', 1, ?, ?)"),
             {t.date, t.time});
        exec(QStringLiteral("INSERT INTO SYSLOG(SL_MSG, SL_DATE) VALUES (?, NOW())"), {spoolMark(t)});
    }
    // A new spool and log on the same file stand for the program after a restart.
    TransactionSpool restarted(m_spool->path());
    ASSERT_TRUE(restarted.open().ok());
    TransactionLog log(*m_relayed, *m_log, restarted);
    // All three are handled and none is written again, since each finds its own mark.
    EXPECT_EQ(log.flushSpool(), 3);
    EXPECT_EQ(logged().size(), 3);
    EXPECT_EQ(m_observer.events().filter(QStringLiteral("Spooled transaction was already written: ")).size(), 3);
}

// A database that answers but cannot take the row now (here a lock held past the lock-wait limit) keeps
// the transaction in the spool; only the values themselves get a row refused for good.
TEST_F(OutageDb, ALockWaitSpoolsTheTransactionAndADataErrorRefusesIt)
{
    // A clone of the direct connection opens a separate session that can hold locks against the
    // relayed one.
    QSqlDatabase holder = QSqlDatabase::cloneDatabase(m_database->connection().value(), QStringLiteral("lock-holder"));
    ASSERT_TRUE(holder.open());
    {
        QSqlQuery lock(holder);
        ASSERT_TRUE(holder.transaction());
        // Every gap of the table, up to its end: no insert passes until the holder lets go.
        ASSERT_TRUE(lock.exec(QStringLiteral("SELECT * FROM GENERAL_LOG FOR UPDATE")));
        // The insert waits out the 1-second lock wait and gives up; a lock wait counts as "not
        // now", so the transaction is spooled, not refused.
        EXPECT_EQ(insert("1", "127.0.0.2", QTime(14, 0, 0)), Outcome::Spooled);
        EXPECT_TRUE(m_spool->hasPending());
        // The flush meets the same lock and writes nothing.
        EXPECT_EQ(m_transactions->flushSpool(), 0);
        holder.rollback();
    }
    holder.close();
    QSqlDatabase::removeDatabase(QStringLiteral("lock-holder"));
    // With the lock released by the rollback, the spooled entry is written.
    EXPECT_EQ(m_transactions->flushSpool(), 1);
    EXPECT_EQ(logged(), QStringList{QStringLiteral("00001|7|14:00:00")});

    // A user number the column cannot hold: refused, logged, not kept.
    exec(QStringLiteral("ALTER TABLE GENERAL_LOG ADD CONSTRAINT CK_TEST_NO_USER_9 CHECK (USER_ID <> 9)"));
    // The CHECK rejects the row on its values, so the outcome is Refused and nothing is spooled;
    // the constraint is dropped right after so later tests see the plain table.
    EXPECT_EQ(insert("9", "127.0.0.2", QTime(14, 0, 1)), Outcome::Refused);
    exec(QStringLiteral("ALTER TABLE GENERAL_LOG DROP CONSTRAINT CK_TEST_NO_USER_9"));
    EXPECT_FALSE(m_spool->hasPending());
}

TEST_F(OutageDb, ATransactionInDoubtIsCheckedByItsRow)
{
    // The connection dropped during the commit, which did land: the same row is there.
    SpooledTransaction t;
    t.id = TransactionSpool::newId();
    t.userId = QStringLiteral("00002");
    t.peerIp = QStringLiteral("127.0.0.9");
    t.devId = QStringLiteral("");
    t.serverId = QStringLiteral("1");
    t.date = QDate::currentDate().toString(Qt::ISODate);
    t.time = QStringLiteral("12:00:00");
    // In doubt and with no mark in SYSLOG, the entry is judged by whether a row with its own
    // values is already in GENERAL_LOG.
    t.inDoubt = true;
    exec(QStringLiteral("INSERT INTO GENERAL_LOG(USER_ID, DEV_ID, SVR_ID, LOG_DATE, LOG_TIME) VALUES ('00002', '', 1, ?, ?)"),
         {t.date, t.time});
    ASSERT_TRUE(m_spool->append(t).ok());
    // The same, but the commit was lost: no row, so it is written.
    SpooledTransaction lost = t;
    lost.id = TransactionSpool::newId();
    lost.time = QStringLiteral("12:00:01");
    ASSERT_TRUE(m_spool->append(lost).ok());

    // 2 handled: the row already present is kept as the only one for 12:00:00, and the lost one is
    // written.
    EXPECT_EQ(m_transactions->flushSpool(), 2);
    EXPECT_EQ(logged(), (QStringList{QStringLiteral("00002||12:00:00"), QStringLiteral("00002||12:00:01")}));
}

TEST_F(OutageDb, AKilledConnectionIsReplacedWithoutSpooling)
{
    // Killing another session needs an administrator connection; without one the test is skipped.
    QSqlDatabase admin = adminConnection();
    if (!admin.isOpen())
        GTEST_SKIP() << "no administrator access (TAVO_TEST_DB_ADMIN_SOCKET)";
    ASSERT_EQ(insert("1", "127.0.0.2", QTime(13, 0, 0)), Outcome::Written);
    // The server's id for the relayed session, the one the kill targets.
    auto id = m_relayed->query({QStringLiteral("SELECT CONNECTION_ID()"), {}});
    ASSERT_TRUE(id.ok() && id->next());
    QSqlQuery kill(admin);
    ASSERT_TRUE(kill.exec(QStringLiteral("KILL ") + QString::number(id->value(0).toLongLong())));
    // The killed session must be replaced on the next insert and the row written directly, not
    // spooled.
    EXPECT_EQ(insert("2", "127.0.0.2", QTime(13, 0, 1)), Outcome::Written);
    EXPECT_FALSE(m_spool->hasPending());
    EXPECT_EQ(logged().size(), 2);
}

TEST_F(OutageDb, ManyThreadsThroughOutagesLoseNothingAndWriteNothingTwice)
{
    // Each thread inserts at least kAtLeast times and keeps going until both outages are over.
    constexpr int kThreads = 4;
    constexpr int kAtLeast = 20;
    std::atomic<bool> outagesOver{false};
    std::atomic<int> spooled{0};
    std::atomic<int> unexpected{0};
    std::vector<int> inserted(kThreads, 0);
    std::vector<std::thread> terminals;
    for (int t = 0; t < kThreads; ++t) {
        terminals.emplace_back([&, t] {
            // Identifying goes on until both outages are over.
            for (int i = 0; i < kAtLeast || !outagesOver; ++i) {
                // One user per thread, one second per insert: every row is told apart by user and time.
                const Outcome outcome = m_transactions->InsertAttLog(
                    QString::number(t + 1), QStringLiteral("127.0.0.2"), QStringLiteral("1"),
                    QDateTime(QDate::currentDate(), QTime(14, 0).addSecs(i)));
                // Only Written and Spooled are expected; any other outcome is counted as
                // unexpected.
                if (outcome == Outcome::Spooled)
                    ++spooled;
                else if (outcome != Outcome::Written)
                    ++unexpected;
                // Each thread writes only its own slot, and the counts are read after join.
                ++inserted[static_cast<size_t>(t)];
                QThread::msleep(3);
            }
            // Each terminal thread closes its own connection of the relayed database before it
            // ends.
            m_relayed->database().closeThisThread();
        });
    }
    // Two outages of 60 ms each, 60 ms apart, while the threads keep inserting.
    for (int outage = 0; outage < 2; ++outage) {
        QThread::msleep(60);
        m_proxy->stop();
        QThread::msleep(60);
        ASSERT_TRUE(m_proxy->start());
    }
    outagesOver = true;
    for (auto& terminal : terminals)
        terminal.join();
    // A last flush writes whatever was still spooled when the threads ended.
    m_transactions->flushSpool();
    EXPECT_EQ(unexpected.load(), 0);
    EXPECT_GT(spooled.load(), 0) << "no transaction met an outage";
    EXPECT_FALSE(m_spool->hasPending());

    const QStringList rows = logged();
    int total = 0;
    for (int n : inserted)
        total += n;
    // As many rows as inserts means none was lost; a set as large as the list means none was
    // written twice.
    EXPECT_EQ(rows.size(), total);
    EXPECT_EQ(QSet<QString>(rows.begin(), rows.end()).size(), rows.size()) << "a transaction was written twice";
    // Each terminal's transactions keep their order.
    for (int t = 1; t <= kThreads; ++t) {
        // Rows share the prefix "0000N|7|" and times run from 14:00:00 one second per insert, so
        // sorting as text equals insert order: 14:00:59 sorts before 14:01:00.
        const QStringList mine = rows.filter(PadUserId(QString::number(t)) + QLatin1Char('|'));
        QStringList sorted = mine;
        sorted.sort();
        EXPECT_EQ(mine, sorted) << "user " << t;
    }
}

TEST_F(OutageDb, ChecksAndCountsWithoutADatabaseAreErrorsNotAnswers)
{
    m_proxy->stop();
    // A refused identification must not pass as "allowed", and a count must not pass as 0.
    EXPECT_FALSE(TimeZoneAllows(*m_relayed, QStringLiteral("00001"), QDateTime::currentDateTime()).ok());
    // Each zone count must fail rather than answer 0.
    EXPECT_FALSE(ZoneTemplateCount(*m_relayed, QStringLiteral("1")).ok());
    EXPECT_FALSE(ZoneUserCount(*m_relayed, QStringLiteral("1")).ok());
    EXPECT_FALSE(ZoneLogCount(*m_relayed, QStringLiteral("1")).ok());
    EXPECT_FALSE(ZoneDeviceCount(*m_relayed, QStringLiteral("1")).ok());
}

TEST_F(OutageDb, ARefreshThatCannotReachTheDatabaseSaysSo)
{
    // An engine, cache and zone cache of its own, all reading through the relayed storage.
    fp::FpEngineX engine;
    auto handle = engine.OpenFPCacheDB();
    ASSERT_TRUE(handle.ok());
    EngineTemplateCache cache(engine, *handle);
    ZoneCache zoneCache(*m_relayed, *m_log, cache);
    // Without setServer refreshTick has no zone and does nothing, so no failure would be shown.
    zoneCache.setServer(QStringLiteral("1"), QStringLiteral("1"));
    m_proxy->stop();
    zoneCache.refreshTick();
    const QStringList events = m_observer.events();
    ASSERT_FALSE(events.isEmpty());
    // The failure is the last event, and panel 3 shows it in place of the refresh rate.
    EXPECT_TRUE(events.last().startsWith(QStringLiteral("Refresh User Data Failed :"))) << events.last().toStdString();
    EXPECT_EQ(m_observer.panels().value(3), QStringLiteral("  Refresh User Data Failed "));
}

} // namespace
} // namespace tavo::test

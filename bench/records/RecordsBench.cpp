// What the transaction browser's reads cost with 1,000,000 transactions (a calendar day with its
// total, a search by user number and by user name, a page move), and what a backup and a restore of
// 100,000 users with templates and 1,000,000 transactions take. The rows are made once per run in a
// scratch database of their own.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <optional>

#include "BackupRestore.h"
#include "Database.h"
#include "HeadlessReporter.h"
#include "Storage.h"
#include "TransactionStore.h"
#include "support/TestDatabase.h"

namespace {

using tavo::admin::TransactionCriteria;
using tavo::admin::TransactionView;

// The users get numbers 1 to 99999.
constexpr int kUsers = 99999; // every five-digit user number
constexpr int kTransactions = 1000000;
// Transactions are dated from this day over 365 days.
const QDate kFirstDay(2025, 1, 1);

// This is the scratch database shared by every benchmark. A null storage means setup failed, and
// error then says why.
struct Fixture {
    std::optional<tavo::DbSettings> settings;
    std::unique_ptr<tavo::Database> database;
    tavo::HeadlessReporter reporter;
    std::unique_ptr<tavo::Storage> storage;
    QString error;

    // Runs one statement with no parameters. On failure it keeps the message in error for the
    // skip.
    bool run(const QString& sql)
    {
        auto q = storage->query({sql, {}});
        if (!q)
            error = QString::fromStdString(q.error().message);
        return q.ok();
    }

    // Each early return leaves storage null, so every benchmark skips with error.
    Fixture()
    {
        tavo::test::ensureApplication();
        QString why;
        settings = tavo::test::scratchSettings(QStringLiteral("records_bench"), &why);
        if (!settings) {
            error = why;
            return;
        }
        if (const QString failed = tavo::test::recreateScratchDatabase(*settings); !failed.isEmpty()) {
            error = failed;
            return;
        }
        database = std::make_unique<tavo::Database>(*settings);
        // The statements below give transaction i user 1 + (i * 7919) % 99999, day i % 365 after
        // kFirstDay, and time i % 86400 seconds. So i = 1 gives user 7920 on the second day at
        // 00:00:01.
        storage = std::make_unique<tavo::Storage>(*database, reporter);
        // 100,000 users in 10 departments, a template each, and 1,000,000 transactions spread over a year.
        const bool made = run(QStringLiteral("SET SESSION max_recursive_iterations = 10000000")) &&
                          run(QStringLiteral("INSERT INTO ZONE(ZN_ID, ZN_NAME) VALUES (1, 'zone1')")) &&
                          run(QStringLiteral("INSERT INTO SERVER(SVR_ID, SVR_NAME, SVR_IP, ZN_ID) VALUES (1, 'svr1', '127.0.0.1', 1)")) &&
                          run(QStringLiteral("INSERT INTO DEVICE(DEV_ID, DEV_IP, SVR_ID, DEV_VALID) VALUES (1, '127.0.0.2', 1, 'Y')")) &&
                          run(QStringLiteral("INSERT INTO DEPARTMENT(DEP_ID, DEP_NAME, ZN_ID) WITH RECURSIVE n(i) AS "
                                             "(SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10) SELECT i, CONCAT('dep', i), 1 FROM n")) &&
                          run(QStringLiteral("INSERT INTO USER(USER_ID, USER_NAME, DEP_ID) WITH RECURSIVE n(i) AS "
                                             "(SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                             "SELECT i, CONCAT('user', i), 1 + i % 10 FROM n").arg(kUsers)) &&
                          run(QStringLiteral("INSERT INTO TEMPLATE(USER_ID, TPL_INDEX, TPL_DATA) SELECT USER_ID, 0, "
                                             "REPEAT(SHA2(USER_ID, 256), 16) FROM USER")) &&
                          run(QStringLiteral("INSERT INTO GENERAL_LOG(USER_ID, DEV_ID, SVR_ID, LOG_DATE, LOG_TIME) "
                                             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                             "SELECT 1 + (i * 7919) % %2, '1', 1, DATE_ADD('%3', INTERVAL i % 365 DAY), "
                                             "SEC_TO_TIME(i % 86400) FROM n")
                                  .arg(kTransactions)
                                  .arg(kUsers)
                                  .arg(kFirstDay.toString(Qt::ISODate)));
        // The && chain stops at the first failing statement, whose message run left in error.
        // Dropping storage then turns every benchmark into a skip.
        if (!made)
            storage.reset();
    }
    ~Fixture()
    {
        // The database is dropped whenever settings were found, even if creating or filling it
        // failed later.
        if (settings)
            tavo::test::dropScratchDatabase(*settings);
    }
};

Fixture& fixture()
{
    // Built on the first benchmark that asks for it, so the rows are made once per run. The
    // database is dropped at program exit.
    static Fixture f;
    return f;
}

// work returns a Result holding a page. An error skips the benchmark. The rows and total counters
// end up holding the last iteration's values.
template <class Work>
void timed(benchmark::State& state, Work work)
{
    Fixture& f = fixture();
    if (!f.storage) {
        state.SkipWithError(f.error.toStdString().c_str());
        return;
    }
    tavo::admin::TransactionStore store(*f.storage);
    for (auto _ : state) {
        auto page = work(store);
        if (!page) {
            state.SkipWithError(page.error().message.c_str());
            return;
        }
        benchmark::DoNotOptimize(page->rows.size());
        state.counters["rows"] = static_cast<double>(page->rows.size());
        state.counters["total"] = static_cast<double>(page->total);
    }
}

// What the window reads for a new view: the total and page starts, then the first page.
fp::Result<tavo::admin::TransactionPage> firstPage(tavo::admin::TransactionStore& store, const TransactionView& view)
{
    // An index error is returned as is. The total is copied onto the page so that timed reports
    // it.
    auto index = store.pageIndex(view);
    if (!index)
        return index.error();
    auto page = store.pageAt(view, *index, 0);
    if (page)
        page->total = index->total;
    return page;
}

// A page move through the view's page starts, read once before the timing as the window does.
template <class MakeView>
void pageMove(benchmark::State& state, MakeView makeView, qint64 pageNo)
{
    // The index lives across iterations. The first iteration reads it with the timer paused, so
    // only pageAt is measured. Later iterations reuse it, while makeView is called anew for each
    // pageAt.
    std::optional<tavo::admin::TransactionPageIndex> index;
    timed(state, [&](auto& store) -> fp::Result<tavo::admin::TransactionPage> {
        if (!index) {
            state.PauseTiming();
            auto made = store.pageIndex(makeView());
            state.ResumeTiming();
            if (!made)
                return made.error();
            index = *made;
        }
        return store.pageAt(makeView(), *index, pageNo);
    });
}

void BM_CalendarDay(benchmark::State& state)
{
    // Day 100 holds the transactions with i % 365 == 100, which is 2,740 of the 1,000,000.
    timed(state, [](auto& store) { return firstPage(store, TransactionView::ofDay(kFirstDay.addDays(100))); });
}
BENCHMARK(BM_CalendarDay)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_PageMove(benchmark::State& state)
{
    pageMove(state, [] { return TransactionView::ofDay(kFirstDay.addDays(100)); }, 2);
}
BENCHMARK(BM_PageMove)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_SearchByUserId(benchmark::State& state)
{
    TransactionCriteria c;
    c.userId = QStringLiteral("04242");
    timed(state, [c](auto& store) { return firstPage(store, TransactionView::ofSearch(c)); });
}
BENCHMARK(BM_SearchByUserId)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_SearchByUserName(benchmark::State& state)
{
    TransactionCriteria c;
    c.userName = QStringLiteral("user4242");
    timed(state, [c](auto& store) { return firstPage(store, TransactionView::ofSearch(c)); });
}
BENCHMARK(BM_SearchByUserName)->Unit(benchmark::kMillisecond)->Iterations(10);

// The search that lists every row: its total and page starts are read off the window thread, once.
void BM_SearchAllRowsInBackground(benchmark::State& state)
{
    // Empty criteria select every transaction. It runs for only three iterations because each one
    // reads the total and page starts of all 1,000,000 rows.
    timed(state, [](auto& store) { return firstPage(store, TransactionView::ofSearch({})); });
}
BENCHMARK(BM_SearchAllRowsInBackground)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SearchPageMoveAllRows(benchmark::State& state)
{
    pageMove(state, [] { return TransactionView::ofSearch({}); }, 500);
}
BENCHMARK(BM_SearchPageMoveAllRows)->Unit(benchmark::kMillisecond)->Iterations(10);

// The same move walking from its offset (the way page moves went before), for comparison.
void BM_SearchPageMoveAllRowsByOffset(benchmark::State& state)
{
    // Reads from row offset 500000 without a page index, which matches page 500 if a page holds
    // 1,000 rows.
    timed(state, [](auto& store) { return store.page(TransactionView::ofSearch({}), 500000, false); });
}
BENCHMARK(BM_SearchPageMoveAllRowsByOffset)->Unit(benchmark::kMillisecond)->Iterations(3);

// One clock times both steps: restart returns the backup time and resets the clock, and elapsed
// then gives the restore time. The restore writes back into the same scratch database the other
// benchmarks read.
void BM_BackupThenRestore(benchmark::State& state)
{
    Fixture& f = fixture();
    if (!f.storage) {
        state.SkipWithError(f.error.toStdString().c_str());
        return;
    }
    QTemporaryDir dir;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        auto path = tavo::admin::backupDatabase(*f.settings, dir.path());
        if (!path) {
            state.SkipWithError(path.error().message.c_str());
            return;
        }
        state.counters["backup_s"] = static_cast<double>(clock.restart()) / 1000.0;
        state.counters["file_MB"] = static_cast<double>(QFileInfo(*path).size()) / 1e6;
        if (auto restored = tavo::admin::restoreDatabase(*f.settings, *path); !restored) {
            state.SkipWithError(restored.error().message.c_str());
            return;
        }
        state.counters["restore_s"] = static_cast<double>(clock.elapsed()) / 1000.0;
        // Each backup file is removed after its restore. The temporary folder goes when dir leaves
        // scope.
        QFile::remove(*path);
    }
}
BENCHMARK(BM_BackupThenRestore)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

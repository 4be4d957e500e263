// The user window's reads with 100,000 users in a scratch database of the test server (TAVO_TEST_DB_*
// as test.sh sets them; run it with the private MariaDB started): the first page of a search, a page
// move, and the type-ahead of one key. Targets: 300 ms, 300 ms and 100 ms.
//   TAVO_BENCH_USERS  number of users (default 99999, every five-digit user number)
#include "Database.h"
#include "FailureReporter.h"
#include "Storage.h"
#include "TestDatabase.h"
#include "UserStore.h"

#include <benchmark/benchmark.h>

#include <QSqlQuery>

#include <cstdlib>
#include <memory>

namespace {

using namespace tavo;

class QuietReporter final : public FailureReporter {
public:
    void reportFailure(const QString&) override {}
    void reportStatus(const QString&) override {}
};

struct Users {
    QuietReporter reporter;
    std::unique_ptr<Database> database;
    std::unique_ptr<Storage> storage;
    QString why;
    int count = 0;
};

Users& users()
{
    static Users* u = [] {
        auto* made = new Users;
        test::ensureApplication();
        const auto settings = test::scratchSettings(QStringLiteral("benchusers"), &made->why);
        if (!settings)
            return made;
        made->why = test::recreateScratchDatabase(*settings);
        if (!made->why.isEmpty())
            return made;
        made->database = std::make_unique<Database>(*settings);
        made->storage = std::make_unique<Storage>(*made->database, made->reporter);
        const char* env = std::getenv("TAVO_BENCH_USERS");
        made->count = env ? std::atoi(env) : 99999;
        (void)made->storage->query({QStringLiteral("INSERT INTO ZONE(ZN_ID, ZN_NAME) VALUES (1, 'North')"), {}});
        (void)made->storage->query({QStringLiteral("INSERT INTO DEPARTMENT(DEP_ID, DEP_NAME, ZN_ID) VALUES (1, 'Sales', 1)"), {}});
        auto filled = made->storage->query(
            {QStringLiteral("INSERT INTO USER(USER_ID, USER_NAME, FULL_NAME, USER_EMPNO, DEP_ID, REG_DATE) "
                            "SELECT seq, CONCAT('N', seq), CONCAT('Person ', seq), CONCAT('E', seq), seq % 2, NOW() FROM seq_1_to_%1")
                 .arg(made->count),
             {}});
        // Timings over an empty table would say nothing.
        if (!filled)
            made->why = QStringLiteral("the users could not be written: ") + QString::fromStdString(filled.error().message);
        return made;
    }();
    return *u;
}

bool ready(benchmark::State& state)
{
    Users& u = users();
    if (!u.storage) {
        state.SkipWithError(("no test database: " + u.why.toStdString()).c_str());
        return false;
    }
    return true;
}

void BM_FirstPage(benchmark::State& state)
{
    if (!ready(state))
        return;
    UserStore store(*users().storage);
    UserCriteria criteria;
    if (state.range(0) == 1)
        criteria.userName = QStringLiteral("N1%");
    for (auto _ : state)
        benchmark::DoNotOptimize(store.search(criteria, 0, kUserPageSize));
    state.counters["users"] = users().count;
}
BENCHMARK(BM_FirstPage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PageMove(benchmark::State& state)
{
    if (!ready(state))
        return;
    UserStore store(*users().storage);
    const int offset = int(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(store.search({}, offset, kUserPageSize));
}
BENCHMARK(BM_PageMove)->Arg(1000)->Arg(50000)->Arg(99000)->Unit(benchmark::kMillisecond);

void BM_TypeAhead(benchmark::State& state)
{
    if (!ready(state))
        return;
    UserStore store(*users().storage);
    // One key typed into the box: the first key gives the most matches.
    const QString column = state.range(0) == 0 ? QStringLiteral("USER_NAME") : QStringLiteral("USER_EMPNO");
    const QString typed = state.range(0) == 0 ? QStringLiteral("N") : QStringLiteral("E9999");
    for (auto _ : state)
        benchmark::DoNotOptimize(store.typeAhead(column, typed));
}
BENCHMARK(BM_TypeAhead)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

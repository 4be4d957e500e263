// Opening each window of departments, sections, zones and servers (constructed, lists read, shown,
// events handled) over 1,000 departments, 100 zones, 100 servers, 50 sections, 200 terminals and
// 100,000 users. The target is 300 ms per window.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtCore/qtestsupport_core.h>
#include <QThreadPool>

#include <memory>

#include "ConsoleContext.h"
#include "Database.h"
#include "DepartmentMembersWindow.h"
#include "DepartmentWindow.h"
#include "EventLog.h"
#include "MessageBox.h"
#include "SectionWindow.h"
#include "ServerObserver.h"
#include "ServerWindow.h"
#include "SettingsStore.h"
#include "Storage.h"
#include "ZoneAssignmentWindow.h"
#include "ZoneWindow.h"
#include "support/RecordingReporter.h"
#include "support/TestDatabase.h"

namespace {

using namespace tavo;
using namespace tavo::console;

// Discards every event and status line, so the event log has an observer to report to without
// printing anything.
class NoObserver final : public ServerObserver {
public:
    void eventLine(const QString&) override {}
    void statusLine(const QString&) override {}
};

// One fixture shared by every benchmark. Each member is declared after the members it is built
// from, so destruction runs in the safe order. An empty error means preparation succeeded;
// otherwise it holds the reason every benchmark skips with.
struct Bench {
    QTemporaryDir dir;
    std::unique_ptr<Database> database;
    test::RecordingReporter reporter;
    std::unique_ptr<Storage> storage;
    std::unique_ptr<SettingsStore> settings;
    NoObserver observer;
    std::unique_ptr<EventLog> log;
    std::unique_ptr<ConsoleContext> context;
    QString error;
};

// Runs one statement with no bound values and returns false on failure, writing the statement
// followed by the storage's message into error so a failed fill names its SQL.
bool run(Storage& storage, const QString& sql, QString& error)
{
    auto done = storage.query({sql, {}});
    if (!done)
        error = sql + QStringLiteral(": ") + QString::fromStdString(done.error().message);
    return done.ok();
}

// Builds the scratch database and the console objects on it, then fills the tables. It stops at
// the first failure with the reason in made.error and leaves later members null, which openWindow
// and main check for.
void prepare(Bench& made)
{
    {
        QString why;
        const auto settings = test::scratchSettings(QStringLiteral("masterdata_bench"), &why);
        if (!settings) {
            made.error = why;
            return;
        }
        made.error = test::recreateScratchDatabase(*settings);
        if (!made.error.isEmpty())
            return;
        made.database = std::make_unique<Database>(*settings);
        made.storage = std::make_unique<Storage>(*made.database, made.reporter);
        made.settings = std::make_unique<SettingsStore>(made.dir.filePath(QStringLiteral("settings")));
        made.log = std::make_unique<EventLog>(made.dir.filePath(QStringLiteral("log")), made.observer);
        made.context = std::make_unique<ConsoleContext>(*made.storage, *made.settings, *made.log);
        // Each statement reads a seq_1_to_N sequence table, one row per number from 1 to N, and
        // spreads references by MOD. A user's department is 1 + seq MOD 1000, so department 7
        // holds seq 6, 1006, ..., 99006, which is 100 users. Every tenth user gets a zone and the
        // rest get 0. Addresses split seq into two octets: device 200 gets 10.1.0.201.
        const char* fill[] = {
            "INSERT INTO ZONE(ZN_NAME, ZN_REMARK, DATE) SELECT CONCAT('Zone ', LPAD(seq, 3, '0')), 'remark', NOW() "
            "FROM seq_1_to_100",
            "INSERT INTO SERVER(SVR_NAME, SVR_IP, ZN_ID, DATE) SELECT CONCAT('Server ', seq), "
            "CONCAT('10.0.', seq DIV 250, '.', 1 + seq MOD 250), seq, NOW() FROM seq_1_to_100",
            "INSERT INTO DEPARTMENT(DEP_NAME, ZN_ID, DATE) SELECT CONCAT('Department ', LPAD(seq, 4, '0')), "
            "1 + seq MOD 100, NOW() FROM seq_1_to_1000",
            "INSERT INTO SECTION(SEC_NAME, DATE) SELECT CONCAT('Section ', seq), NOW() FROM seq_1_to_50",
            "INSERT INTO DEVICE(DEV_ID, DEV_IP, SVR_ID, DEV_VALID) SELECT seq, CONCAT('10.1.', seq DIV 250, '.', "
            "1 + seq MOD 250), 1 + seq MOD 100, 'Y' FROM seq_1_to_200",
            "INSERT INTO USER(USER_ID, USER_NAME, FULL_NAME, USER_EMPNO, DEP_ID, SEC_ID, ZN_ID, REG_DATE) "
            "SELECT seq, CONCAT('u', seq), CONCAT('User ', seq), seq, 1 + seq MOD 1000, 1 + seq MOD 50, "
            "IF(seq MOD 10 = 0, 1 + seq MOD 100, 0), NOW() FROM seq_1_to_99999",
        };
        for (const char* sql : fill)
            if (!run(*made.storage, QString::fromLatin1(sql), made.error))
                break;
    }
}

// Prepares the fixture once, on the first call: the comma expression runs prepare and then
// initialises the static flag, so a failed preparation is not retried.
Bench& bench()
{
    static Bench b;
    static const bool prepared = (prepare(b), true);
    (void)prepared;
    return b;
}

// Makes the window, lets it show and settle, then closes it; the time of the whole opening counts (up to
// `ready`, for the lists a window loads in the background). Reads still running in the background end
// before the next opening.
template <class Make, class Ready>
void openWindow(benchmark::State& state, Make make, Ready ready)
{
    Bench& b = bench();
    if (!b.error.isEmpty()) {
        state.SkipWithError(b.error.toStdString().c_str());
        return;
    }
    for (auto _ : state) {
        auto window = make(*b.context);
        window->show();
        QApplication::processEvents();
        // qWaitFor processes events between polls of ready, so work the window finishes through
        // the event loop counts toward the time; after 60 s the benchmark stops with an error.
        if (!QTest::qWaitFor([&] { return ready(*window); }, 60000)) {
            state.SkipWithError("the window's lists did not arrive");
            return;
        }
        benchmark::DoNotOptimize(window.get());
        // Tear-down stays untimed. Destroying the window, waiting for every task of the global
        // thread pool and delivering the resulting events keep one opening's leftovers out of the
        // next one's time.
        state.PauseTiming();
        window.reset();
        QThreadPool::globalInstance()->waitForDone();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

// The predicate holds at once, so timing ends after the first round of events following show.
template <class Make>
void openWindow(benchmark::State& state, Make make)
{
    openWindow(state, make, [](auto&) { return true; });
}

void BM_DepartmentWindow(benchmark::State& state)
{
    openWindow(state, [](ConsoleContext& c) { return std::make_unique<DepartmentWindow>(c); });
}
std::unique_ptr<DepartmentMembersWindow> membersOf7(ConsoleContext& c)
{
    // 100 members, 99,900 users available.
    return std::make_unique<DepartmentMembersWindow>(c, 7, QStringLiteral("Zone 008"));
}
void BM_DepartmentMembersWindow(benchmark::State& state)
{
    openWindow(state, membersOf7);
}
// Until both lists are shown and the commands enabled.
void BM_DepartmentMembersWindowLoaded(benchmark::State& state)
{
    openWindow(state, membersOf7, [](DepartmentMembersWindow& w) { return !w.model().lists().loading(); });
}
void BM_SectionWindow(benchmark::State& state)
{
    openWindow(state, [](ConsoleContext& c) { return std::make_unique<SectionWindow>(c); });
}
void BM_ZoneWindow(benchmark::State& state)
{
    openWindow(state, [](ConsoleContext& c) { return std::make_unique<ZoneWindow>(c); });
}
void BM_ZoneServerWindow(benchmark::State& state)
{
    openWindow(state, [](ConsoleContext& c) {
        return std::make_unique<ZoneAssignmentWindow>(c, ZoneAssignmentModel::Kind::Servers, 5);
    });
}
void BM_ZoneDepartmentWindow(benchmark::State& state)
{
    openWindow(state, [](ConsoleContext& c) {
        return std::make_unique<ZoneAssignmentWindow>(c, ZoneAssignmentModel::Kind::Departments, 5);
    });
}
void BM_ServerWindow(benchmark::State& state)
{
    openWindow(state, [](ConsoleContext& c) { return std::make_unique<ServerWindow>(c, nullptr, QStringLiteral("127.0.0.1")); });
}

// Each benchmark runs exactly five timed openings and reports milliseconds, instead of letting the
// library pick an iteration count.
BENCHMARK(BM_DepartmentWindow)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DepartmentMembersWindow)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DepartmentMembersWindowLoaded)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SectionWindow)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ZoneWindow)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ZoneServerWindow)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ZoneDepartmentWindow)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ServerWindow)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    // Without a display the widgets render offscreen; a platform the caller already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Made before benchmark::Initialize, so Qt takes its own command-line options out of argc and
    // argv first and the benchmark library parses the rest.
    QApplication app(argc, argv);
    MessageBox::setTestMode(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Bench& b = bench();
    if (b.database)
        test::dropScratchDatabase(b.database->settings());
    // Gone before the application object is.
    b.context.reset();
    // The context was built on the log, storage and settings, and the storage on the database, so
    // each is released before what it was built on.
    b.log.reset();
    b.storage.reset();
    b.database.reset();
    return 0;
}

// Costs of what every identification pays for its records: an event-log line (open, append, close
// per line, from one or several threads), a transaction kept in the spool (flushed to disk), and the
// zone's full load from the database into the engine (needs TAVO_TEST_DB_*, as the tests do).
#include <benchmark/benchmark.h>

#include <QSqlQuery>
#include <QTemporaryDir>

#include <cmath>

#include "Database.h"
#include "EngineTemplateCache.h"
#include "EventLog.h"
#include "HeadlessReporter.h"
#include "ServerObserver.h"
#include "Storage.h"
#include "TransactionSpool.h"
#include "ZoneCache.h"
#include "api/FpEngineX.h"
#include "support/TestDatabase.h"
#include "template/TemplateCodec.h"

namespace {

// Discards event and status lines so that only the file write is measured.
class NoObserver final : public tavo::ServerObserver {
public:
    void eventLine(const QString&) override {}
    void statusLine(const QString&) override {}
};

void BM_EventLogLine(benchmark::State& state)
{
    // These are static, so the four-thread run has every thread appending to one log in one
    // directory.
    static QTemporaryDir dir;
    static NoObserver observer;
    static tavo::EventLog log(dir.filePath(QStringLiteral("TAVO LOG")), observer);
    const QString message = QStringLiteral("User : 00012 Identified at terminal 7, score 42");
    for (auto _ : state) {
        if (!log.WriteEventLog(message).ok())
            state.SkipWithError("day file not writable");
    }
    state.SetItemsProcessed(state.iterations());
}
// Real time is used because CPU time summed over threads would hide contention on the log.
BENCHMARK(BM_EventLogLine)->Threads(1)->Threads(4)->UseRealTime();

void BM_SpoolKeepAndMark(benchmark::State& state)
{
    QTemporaryDir dir;
    // The spool file lives in a directory deleted when the benchmark ends.
    tavo::TransactionSpool spool(dir.filePath(QStringLiteral("transactions.spool")));
    (void)spool.open();
    tavo::SpooledTransaction t;
    t.userId = QStringLiteral("00012");
    t.peerIp = QStringLiteral("127.0.0.2");
    t.serverId = QStringLiteral("1");
    t.date = QStringLiteral("2026-01-31");
    t.time = QStringLiteral("08:00:00");
    for (auto _ : state) {
        // Each iteration keeps a new transaction under a fresh id and then marks it written, so
        // both disk writes are timed together.
        t.id = tavo::TransactionSpool::newId();
        if (!spool.append(t).ok() || !spool.markWritten(t.id).ok())
            state.SkipWithError("spool not writable");
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SpoolKeepAndMark)->UseRealTime();

QString templateText(int seed)
{
    fp::Features features;
    features.width = 300;
    features.height = 400;
    features.quality = 80;
    // Fixed for a seed and inside the 300 x 400 frame: x = 10 + (i * 37 + seed * 13) % 280 lies in
    // 10..289, y in 10..389; seed 1, i 0 gives (23, 39).
    for (int i = 0; i < 40; ++i) {
        fp::Minutia m;
        m.x = static_cast<float>(10 + (i * 37 + seed * 13) % 280);
        m.y = static_cast<float>(10 + (i * 53 + seed * 29) % 380);
        m.angle = static_cast<float>(std::fmod(0.7 * i + 0.3 * seed, 6.28));
        m.type = i % 2 ? fp::MinutiaType::Ending : fp::MinutiaType::Bifurcation;
        m.quality = 70;
        features.minutiae.push_back(m);
    }
    return QString::fromStdString(fp::templateToText(fp::encodeTemplate(features)));
}

// The full load of a zone of state.range(0) templates.
void BM_LoadZoneTemplates(benchmark::State& state)
{
    tavo::test::ensureApplication();
    QString why;
    const auto settings = tavo::test::scratchSettings(QStringLiteral("logs_bench"), &why);
    if (!settings) {
        state.SkipWithError(why.toStdString().c_str());
        return;
    }
    // Without a scratch database or with a failed recreate the benchmark is skipped, since it
    // needs real tables.
    if (const QString failed = tavo::test::recreateScratchDatabase(*settings); !failed.isEmpty()) {
        state.SkipWithError(failed.toStdString().c_str());
        return;
    }
    tavo::HeadlessReporter reporter;
    tavo::Database database(*settings);
    tavo::Storage storage(database, reporter);
    const int rows = static_cast<int>(state.range(0));
    {
        auto db = database.connection();
        QSqlQuery insert(*db);
        db->transaction();
        insert.prepare(QStringLiteral("INSERT INTO USER(USER_ID, ZN_ID) VALUES (?, 1)"));
        for (int user = 1; user <= rows; ++user) {
            insert.addBindValue(user);
            insert.exec();
        }
        insert.prepare(QStringLiteral("INSERT INTO TEMPLATE(USER_ID, TPL_INDEX, TPL_DATA) VALUES (?, 0, ?)"));
        for (int user = 1; user <= rows; ++user) {
            insert.addBindValue(user);
            insert.addBindValue(templateText(user));
            insert.exec();
        }
        db->commit();
    }

    QTemporaryDir dir;
    NoObserver observer;
    tavo::EventLog log(dir.filePath(QStringLiteral("TAVO LOG")), observer);
    for (auto _ : state) {
        // A fresh engine and caches are built with the clock paused, so only LoadZoneTemplates is
        // timed and each load starts empty.
        state.PauseTiming();
        fp::FpEngineX engine;
        const int handle = engine.OpenFPCacheDB().value();
        tavo::EngineTemplateCache cache(engine, handle);
        tavo::ZoneCache zone(storage, log, cache);
        state.ResumeTiming();
        // A load that succeeds but holds a count other than rows also counts as failed.
        if (!zone.LoadZoneTemplates(QStringLiteral("1")).ok() || zone.counters().fingerprintCount != rows)
            state.SkipWithError("load failed");
    }
    state.SetItemsProcessed(state.iterations() * rows);
    // The connection is closed before the scratch database is dropped.
    database.closeThisThread();
    tavo::test::dropScratchDatabase(*settings);
}
BENCHMARK(BM_LoadZoneTemplates)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

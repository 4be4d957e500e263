// The duplicate-finger check of enrollment over a large gallery of stored templates: one check (a 1:N
// search plus the confirmation of its hit) against the old way, one 1:1 comparison per stored template.
//   TAVO_DUP_GALLERY  gallery size (default 100000)
// Counters: dup_found = share of re-enrolled fingers recognised; false_dup = share of new fingers
// wrongly reported as enrolled (the false-duplicate rate at that threshold).
#include "Database.h"
#include "DuplicateFingerCheck.h"
#include "FailureReporter.h"
#include "Storage.h"
#include "api/FpEngineX.h"
#include "synth/SyntheticMinutiae.h"
#include "template/TemplateCodec.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdlib>
#include <memory>

namespace {

using namespace tavo;

// Both probe lists hold this many entries, and BM_DuplicateCheck picks entry next % kProbes from
// each, so the two lists must stay at least this long.
constexpr int kProbes = 64;
constexpr std::uint32_t kFirstIdentity = 700000; // away from the identities tests use

// Template text of one impression of a synthetic finger; the same identity with another impression
// number gives a different impression of the same finger, which is how the duplicate probes are
// made.
QString text(std::uint32_t identity, int impression)
{
    const fp::synth::Finger finger = fp::synth::makeFinger(identity);
    return QString::fromStdString(fp::templateToText(fp::encodeTemplate(fp::synth::impressionMinutiae(finger, impression))));
}

// Keeps template ids so that id i sits at index i - 1, which byId relies on; ids outside
// 1..rows.size() give an empty optional, since(0) returns every row, and ofUser always returns
// nothing.
class MemorySource final : public TemplateSource {
public:
    std::vector<StoredTemplate> rows;
    fp::Result<std::vector<StoredTemplate>> since(qint64 afterId) override
    {
        std::vector<StoredTemplate> out;
        for (const auto& r : rows)
            if (r.tplId > afterId)
                out.push_back(r);
        return out;
    }
    fp::Result<std::optional<StoredTemplate>> byId(qint64 tplId) override
    {
        if (tplId < 1 || tplId > qint64(rows.size()))
            return std::optional<StoredTemplate>();
        return std::optional<StoredTemplate>(rows[size_t(tplId - 1)]);
    }
    fp::Result<std::vector<StoredTemplate>> ofUser(const QString&) override { return std::vector<StoredTemplate>(); }
};

// Drops every failure and status message so that nothing is printed while checks are timed.
class QuietReporter final : public FailureReporter {
public:
    void reportFailure(const QString&) override {}
    void reportStatus(const QString&) override {}
};

struct Gallery {
    QuietReporter reporter;
    Database database{DbSettings{}};
    Storage storage{database, reporter};
    // Points into the MemorySource that check owns after the move, so it stays valid only as long
    // as check.
    MemorySource* source = nullptr;
    std::unique_ptr<DuplicateFingerCheck> check;
    std::vector<QString> duplicates; // another impression of an enrolled finger
    std::vector<QString> strangers;  // fingers not enrolled
    double buildSeconds = 0;
    int size = 0;
};

Gallery& gallery()
{
    // Built once on first use and never freed; every benchmark in the file shares this gallery.
    static Gallery* g = [] {
        auto* made = new Gallery;
        const char* env = std::getenv("TAVO_DUP_GALLERY");
        // A value that is not a number gives 0 through atoi.
        made->size = env ? std::atoi(env) : 100000;
        auto source = std::make_unique<MemorySource>();
        source->rows.reserve(size_t(made->size));
        for (int i = 1; i <= made->size; ++i)
            source->rows.push_back({i, QString::number(i), text(kFirstIdentity + std::uint32_t(i), 1)});
        for (int i = 0; i < kProbes; ++i) {
            // Re-impressions (impression 2) of gallery fingers spread evenly: with 100000
            // templates the step is 100000 / 64 = 1562, so probe i is identity kFirstIdentity + 1
            // + i * 1562, the last at offset 98407, inside the gallery.
            made->duplicates.push_back(text(kFirstIdentity + 1 + std::uint32_t(i) * std::uint32_t(made->size / kProbes), 2));
            // Identities start 1000 past the last stored one (kFirstIdentity + size), so no
            // stranger is ever in the gallery.
            made->strangers.push_back(text(kFirstIdentity + std::uint32_t(made->size) + 1000 + std::uint32_t(i), 1));
        }
        made->source = source.get();
        made->check = std::make_unique<DuplicateFingerCheck>(made->storage, std::move(source));
        made->check->setThreshold(60);
        // The first check builds the gallery, so gallery_build_s is that build plus one check.
        QElapsedTimer clock;
        clock.start();
        (void)made->check->check(2, QStringLiteral("00000"), made->strangers.front()); // builds the gallery
        made->buildSeconds = double(clock.elapsed()) / 1000.0;
        return made;
    }();
    return *g;
}

void BM_DuplicateCheck(benchmark::State& state)
{
    Gallery& g = gallery();
    // The gallery is shared across arguments, so each run sets its own threshold before measuring.
    g.check->setThreshold(int(state.range(0)));
    size_t next = 0;
    int found = 0, falseDup = 0, rounds = 0;
    for (auto _ : state) {
        const size_t i = next++ % kProbes;
        auto dup = g.check->check(2, QStringLiteral("99999"), g.duplicates[i]);
        auto fresh = g.check->check(2, QStringLiteral("99999"), g.strangers[i]);
        // A check counts as a hit only when it succeeds with a user other than "0"; a failed check
        // counts as no hit.
        found += dup && *dup != QLatin1String("0") ? 1 : 0;
        falseDup += fresh && *fresh != QLatin1String("0") ? 1 : 0;
        ++rounds;
    }
    state.counters["checks_per_iter"] = 2;
    state.counters["gallery"] = g.size;
    state.counters["gallery_build_s"] = g.buildSeconds;
    state.counters["dup_found"] = double(found) / rounds;
    state.counters["false_dup"] = double(falseDup) / rounds;
}
BENCHMARK(BM_DuplicateCheck)->Arg(60)->Arg(70)->Arg(80)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The old way: one 1:1 comparison per stored template, over the first 2,000 (scale by gallery / 2000).
void BM_OneComparisonPerTemplate(benchmark::State& state)
{
    Gallery& g = gallery();
    fp::FpEngineX engine;
    const std::string probe = g.strangers.front().toStdString();
    // rows[i] is read for i below this count, so the gallery needs at least 2000 templates.
    constexpr size_t kCompared = 2000;
    for (auto _ : state) {
        for (size_t i = 0; i < kCompared; ++i) {
            // The conversion from QString is inside the timed loop and adds to each comparison's
            // cost.
            std::string stored = g.source->rows[i].text.toStdString();
            bool changed = false;
            benchmark::DoNotOptimize(engine.CompareTemplateStr(stored, probe, false, changed));
        }
    }
    state.counters["compared"] = kCompared;
}
BENCHMARK(BM_OneComparisonPerTemplate)->Unit(benchmark::kMillisecond);

} // namespace

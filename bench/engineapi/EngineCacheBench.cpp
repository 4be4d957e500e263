// 1:N through the engine object: filling a cache and identifying in it, on synthetic minutiae.
#include "api/FpEngineX.h"
#include "synth/SyntheticMinutiae.h"
#include "template/TemplateCodec.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <vector>

namespace {

// Impressions impression .. impression + views - 1 of the finger as the views of one template.
std::vector<std::uint8_t> syntheticTemplate(std::uint32_t identity, int impression, int views = 1) {
    const fp::synth::Finger finger = fp::synth::makeFinger(identity);
    fp::Features features = fp::synth::impressionMinutiae(finger, impression);
    for (int v = 1; v < views; ++v)
        features.otherViews.push_back(fp::synth::impressionMinutiae(finger, impression + v).minutiae);
    return fp::encodeTemplate(features);
}

struct FilledCache {
    fp::FpEngineX engine;
    int cache = 0;
    std::vector<std::vector<std::uint8_t>> probes;
};

// One cache per size and view count, filled once: filling dominates otherwise. Enrollment makes templates
// of three views.
FilledCache& filledCache(int users, int views) {
    static std::map<std::pair<int, int>, std::unique_ptr<FilledCache>> caches;
    auto& slot = caches[{users, views}];
    if (!slot) {
        slot = std::make_unique<FilledCache>();
        slot->cache = slot->engine.OpenFPCacheDB().value();
        for (int user = 1; user <= users; ++user) {
            (void)slot->engine.AddRegTemplateToFPCacheDB(slot->cache, user, syntheticTemplate(static_cast<std::uint32_t>(user), 1, views));
        }
        for (int user = 1; user <= 16; ++user) {
            slot->probes.push_back(syntheticTemplate(static_cast<std::uint32_t>(user * (users / 16)), 4));
        }
    }
    return *slot;
}

// Argument: the template's views. A zone's full load adds every template this way.
void BM_AddTemplate(benchmark::State& state) {
    fp::FpEngineX engine;
    const int cache = engine.OpenFPCacheDB().value();
    const std::vector<std::uint8_t> tpl = syntheticTemplate(7, 1, static_cast<int>(state.range(0)));
    int user = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine.AddRegTemplateToFPCacheDB(cache, ++user, tpl));
    }
}
BENCHMARK(BM_AddTemplate)->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond);

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double residentBytes() {
    std::ifstream statm("/proc/self/statm");
    double size = 0, resident = 0;
    statm >> size >> resident;
    return resident * static_cast<double>(sysconf(_SC_PAGESIZE));
}

// A zone as a server loads it: distinct templates, each added once. Reports the CPU time of an add
// alone (making the synthetic template is not counted) and the heap each held template takes.
// Arguments: templates, views of each.
void BM_FillZone(benchmark::State& state) {
    const int users = static_cast<int>(state.range(0));
    const int views = static_cast<int>(state.range(1));
    for (auto _ : state) {
        const std::size_t heapBefore = mallinfo2().uordblks;
        const double residentBefore = residentBytes();
        auto engine = std::make_unique<fp::FpEngineX>();
        const int cache = engine->OpenFPCacheDB().value();
        double addSeconds = 0;
        for (int user = 1; user <= users; ++user) {
            const std::vector<std::uint8_t> tpl = syntheticTemplate(static_cast<std::uint32_t>(user), 1, views);
            const double start = threadCpuSeconds();
            benchmark::DoNotOptimize(engine->AddRegTemplateToFPCacheDB(cache, user, tpl));
            addSeconds += threadCpuSeconds() - start;
        }
        const std::size_t heapAfter = mallinfo2().uordblks;
        state.counters["add_cpu_us"] = addSeconds * 1e6 / users;
        state.counters["heap_bytes_per_template"] = static_cast<double>(heapAfter - heapBefore) / users;
        state.counters["rss_bytes_per_template"] = (residentBytes() - residentBefore) / users;
    }
}
BENCHMARK(BM_FillZone)->Args({20000, 3})->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Identify(benchmark::State& state) {
    FilledCache& filled = filledCache(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    std::size_t next = 0;
    int found = 0;
    for (auto _ : state) {
        int score = 0;
        auto user = filled.engine.SearchFPCacheDB(filled.cache, filled.probes[next++ % filled.probes.size()], score);
        found += user.ok() && *user > 0 ? 1 : 0;
    }
    state.counters["found"] = benchmark::Counter(found, benchmark::Counter::kAvgIterations);
}
// Arguments: templates in the cache, views of each.
BENCHMARK(BM_Identify)->Args({1000, 3})->Args({10000, 1})->Args({10000, 3})->Unit(benchmark::kMillisecond);
// A zone of 100,000 takes a while to fill: TAVO_BENCH_100K=1 adds it.
[[maybe_unused]] const bool kLargeZone = [] {
    if (std::getenv("TAVO_BENCH_100K") != nullptr)
    {
        benchmark::RegisterBenchmark("BM_FillLargeZone", BM_FillZone)->Args({100000, 3})->Iterations(1)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_IdentifyLargeZone", BM_Identify)
            ->Args({100000, 1})
            ->Args({100000, 3})
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace

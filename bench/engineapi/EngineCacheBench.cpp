// 1:N through the engine object: filling a cache and identifying in it, on synthetic minutiae.
#include "api/FpEngineX.h"
#include "synth/SyntheticMinutiae.h"
#include "template/TemplateCodec.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <vector>

namespace {

std::vector<std::uint8_t> syntheticTemplate(std::uint32_t identity, int impression) {
    const fp::synth::Finger finger = fp::synth::makeFinger(identity);
    return fp::encodeTemplate(fp::synth::impressionMinutiae(finger, impression));
}

struct FilledCache {
    fp::FpEngineX engine;
    int cache = 0;
    std::vector<std::vector<std::uint8_t>> probes;
};

// One cache per size, filled once: filling dominates otherwise.
FilledCache& filledCache(int users) {
    static std::map<int, std::unique_ptr<FilledCache>> caches;
    auto& slot = caches[users];
    if (!slot) {
        slot = std::make_unique<FilledCache>();
        slot->cache = slot->engine.OpenFPCacheDB().value();
        for (int user = 1; user <= users; ++user) {
            (void)slot->engine.AddRegTemplateToFPCacheDB(slot->cache, user, syntheticTemplate(static_cast<std::uint32_t>(user), 1));
        }
        for (int user = 1; user <= 16; ++user) {
            slot->probes.push_back(syntheticTemplate(static_cast<std::uint32_t>(user * (users / 16)), 2));
        }
    }
    return *slot;
}

void BM_AddTemplate(benchmark::State& state) {
    fp::FpEngineX engine;
    const int cache = engine.OpenFPCacheDB().value();
    const std::vector<std::uint8_t> tpl = syntheticTemplate(7, 1);
    int user = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine.AddRegTemplateToFPCacheDB(cache, ++user, tpl));
    }
}
BENCHMARK(BM_AddTemplate);

void BM_Identify(benchmark::State& state) {
    FilledCache& filled = filledCache(static_cast<int>(state.range(0)));
    std::size_t next = 0;
    int found = 0;
    for (auto _ : state) {
        int score = 0;
        auto user = filled.engine.SearchFPCacheDB(filled.cache, filled.probes[next++ % filled.probes.size()], score);
        found += user.ok() && *user > 0 ? 1 : 0;
    }
    state.counters["found"] = benchmark::Counter(found, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Identify)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

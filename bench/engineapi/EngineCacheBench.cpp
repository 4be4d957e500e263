// 1:N through the engine object: filling a cache and identifying in it, on synthetic minutiae.
#include "api/FpEngineX.h"
#include "synth/SyntheticMinutiae.h"
#include "template/TemplateCodec.h"

#include <benchmark/benchmark.h>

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

// One cache per size, filled once: filling dominates otherwise. Templates of three views, as enrollment
// makes them.
FilledCache& filledCache(int users) {
    static std::map<int, std::unique_ptr<FilledCache>> caches;
    auto& slot = caches[users];
    if (!slot) {
        slot = std::make_unique<FilledCache>();
        slot->cache = slot->engine.OpenFPCacheDB().value();
        for (int user = 1; user <= users; ++user) {
            (void)slot->engine.AddRegTemplateToFPCacheDB(slot->cache, user, syntheticTemplate(static_cast<std::uint32_t>(user), 1, 3));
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

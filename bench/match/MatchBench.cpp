// Speed of the matcher: preparing a template, one 1:1 comparison, and 1:N searches over galleries
// of 1,000 to 1,000,000 templates (the largest only with TAVO_BENCH_1M=1: it takes minutes to build).
// Galleries are mirrored, jittered copies of the FVC ISO templates, so their minutiae counts and
// layouts are those of real prints; the probes are real impressions.
#include "IsoSets.h"

#include "match/CoarseMatcher.h"
#include "match/Gallery.h"
#include "match/LocalSimilarity.h"
#include "match/Matcher.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <memory>

namespace {

using namespace fp;

const std::vector<benchdata::Impression>& impressions() {
    static const auto all = benchdata::loadIsoSets(TAVO_FINGERPRINTS_DIR);
    return all;
}

const std::vector<MatchTemplate>& prepared() {
    static const auto all = [] {
        std::vector<MatchTemplate> out;
        for (const auto& imp : impressions()) out.push_back(prepareTemplate(imp.features));
        return out;
    }();
    return all;
}

void BM_PrepareTemplate(benchmark::State& state) {
    const auto& all = impressions();
    if (all.empty()) return state.SkipWithError("no FVC ISO templates under " TAVO_FINGERPRINTS_DIR);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(prepareTemplate(all[i].features));
        i = (i + 1) % all.size();
    }
}
BENCHMARK(BM_PrepareTemplate);

// Pairs cycle through all impressions against all others: nearly all impostors, as in 1:N use.
void matchPairs(benchmark::State& state, const std::vector<MatchTemplate>& all) {
    std::size_t i = 0, j = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(matchScore(all[i], all[j]));
        j = (j + 7) % all.size();
        if (j == 0) i = (i + 1) % all.size();
    }
}

// With the bit counting the processor gets by default.
void BM_Match1to1(benchmark::State& state) {
    const auto& all = prepared();
    if (all.empty()) return state.SkipWithError("no FVC ISO templates under " TAVO_FINGERPRINTS_DIR);
    state.SetLabel(detail::bitCountingName(detail::bitCountingInUse()));
    matchPairs(state, all);
}
BENCHMARK(BM_Match1to1);

// Each bit-counting variant the processor has (0 popcnt, 1 AVX2, 2 AVX-512), as on a processor
// whose best it is.
void BM_Match1to1Variant(benchmark::State& state) {
    const auto& all = prepared();
    if (all.empty()) return state.SkipWithError("no FVC ISO templates under " TAVO_FINGERPRINTS_DIR);
    const auto variant = static_cast<detail::BitCounting>(state.range(0));
    if (!detail::bitCountingAvailable(variant)) return state.SkipWithError("the processor lacks this bit counting");
    const detail::BitCounting before = detail::bitCountingInUse();
    detail::useBitCounting(variant);
    state.SetLabel(detail::bitCountingName(variant));
    matchPairs(state, all);
    detail::useBitCounting(before);
}
BENCHMARK(BM_Match1to1Variant)->DenseRange(0, 2);

// The gallery's coarse comparison on minutia codes, over the same mostly impostor pairs.
void BM_CoarseCompare(benchmark::State& state) {
    static const auto coarse = [] {
        std::vector<CoarseTemplate> out;
        for (const auto& imp : impressions()) {
            const auto minutiae = compactMinutiae(imp.features);
            out.emplace_back().assign(minutiae, minutiaCodes(minutiae));
        }
        return out;
    }();
    if (coarse.empty()) return state.SkipWithError("no FVC ISO templates under " TAVO_FINGERPRINTS_DIR);
    std::size_t i = 0, j = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(coarseSimilarity(coarse[i], coarse[j]));
        j = (j + 7) % coarse.size();
        if (j == 0) i = (i + 1) % coarse.size();
    }
}
BENCHMARK(BM_CoarseCompare);

// Minutia codes of one stored template, as the gallery computes them when a template is added.
void BM_MinutiaCodes(benchmark::State& state) {
    static const auto compact = [] {
        std::vector<std::vector<CompactMinutia>> out;
        for (const auto& imp : impressions()) out.push_back(compactMinutiae(imp.features));
        return out;
    }();
    if (compact.empty()) return state.SkipWithError("no FVC ISO templates under " TAVO_FINGERPRINTS_DIR);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(minutiaCodes(compact[i]));
        i = (i + 1) % compact.size();
    }
}
BENCHMARK(BM_MinutiaCodes);

// One template added to a growing gallery (codes and index entries included): what loading a zone
// at start-up costs per template. Jittered copies of the FVC templates, made before timing.
void BM_GalleryAdd(benchmark::State& state) {
    const auto& all = impressions();
    if (all.empty()) return state.SkipWithError("no FVC ISO templates under " TAVO_FINGERPRINTS_DIR);
    static const auto copies = [] {
        std::vector<Features> out;
        std::mt19937 rng(5);
        for (std::size_t i = 0; i < 4096; ++i) out.push_back(benchdata::jittered(impressions()[i % impressions().size()].features, rng));
        return out;
    }();
    Gallery g;
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(g.add(static_cast<int>(i + 1), copies[i % copies.size()]));
        ++i;
    }
}
BENCHMARK(BM_GalleryAdd);

Gallery& galleryOf(std::size_t size) {
    static std::map<std::size_t, std::unique_ptr<Gallery>> galleries;
    auto& g = galleries[size];
    if (!g) {
        g = std::make_unique<Gallery>();
        std::mt19937 rng(static_cast<unsigned>(size));
        const auto& all = impressions();
        for (std::size_t i = 0; i < size; ++i)
            (void)g->add(static_cast<int>(i / 2 + 1), benchdata::jittered(all[i % all.size()].features, rng));
    }
    return *g;
}

void BM_Search(benchmark::State& state) {
    const auto size = static_cast<std::size_t>(state.range(0));
    const auto& all = impressions();
    if (all.empty()) return state.SkipWithError("no FVC ISO templates under " TAVO_FINGERPRINTS_DIR);
    if (size > 100000 && !std::getenv("TAVO_BENCH_1M")) return state.SkipWithError("set TAVO_BENCH_1M=1 to run");
    Gallery& g = galleryOf(size);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(g.search(all[i].features, 30));
        i = (i + 1) % all.size();
    }
    state.counters["templates/s"] =
        benchmark::Counter(static_cast<double>(size) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["bytes/template"] = static_cast<double>(g.memoryBytes()) / static_cast<double>(g.templateCount());
}
BENCHMARK(BM_Search)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

// A gallery of denser templates, as our own extractor gives (FVC template minutiae x 5/4 after
// jittering: about 40 on average): what the server's cache really holds.
void BM_SearchDense(benchmark::State& state) {
    const auto size = static_cast<std::size_t>(state.range(0));
    const auto& all = impressions();
    if (all.empty()) return state.SkipWithError("no FVC ISO templates under " TAVO_FINGERPRINTS_DIR);
    static std::map<std::size_t, std::unique_ptr<Gallery>> galleries;
    static std::map<std::size_t, double> minutiae;
    auto& g = galleries[size];
    if (!g) {
        g = std::make_unique<Gallery>();
        std::mt19937 rng(static_cast<unsigned>(size) + 1);
        std::size_t total = 0;
        for (std::size_t i = 0; i < size; ++i) {
            const Features& source = all[i % all.size()].features;
            const Features f = benchdata::jitteredWithCount(source, (source.minutiae.size() * 5 + 2) / 4, rng);
            total += f.minutiae.size();
            (void)g->add(static_cast<int>(i / 2 + 1), f);
        }
        minutiae[size] = static_cast<double>(total) / static_cast<double>(size);
    }
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(g->search(all[i].features, 30));
        i = (i + 1) % all.size();
    }
    state.counters["bytes/template"] = static_cast<double>(g->memoryBytes()) / static_cast<double>(g->templateCount());
    state.counters["minutiae/template"] = minutiae[size];
}
BENCHMARK(BM_SearchDense)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

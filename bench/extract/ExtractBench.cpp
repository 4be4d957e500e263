// Extraction time per image on one core: an FVC2002 DB1 impression (500 dpi, 388 x 374), a
// 569 dpi DB2 one (resampled inside), or a generated pattern of the same size when those are absent.
#include "extract/Extractor.h"
#include "image/ImageCodec.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>

namespace {

fp::Image generated(int w, int h)
{
    // Concentric ridges with a phase twist: curvature and a few minutiae, like a loop.
    fp::Image img(w, h, 500);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float dx = static_cast<float>(x - w / 2), dy = static_cast<float>(y - h / 2);
            const float phase = 2 * std::numbers::pi_v<float> * std::hypot(dx, dy) / 9 + 2 * std::atan2(dy, dx);
            img.at(x, y) = static_cast<std::uint8_t>(std::lround(128 + 100 * std::cos(phase)));
        }
    return img;
}

fp::Image load(const std::string& set, const std::string& name, int dpi)
{
    const std::string path = std::string(TAVO_FINGERPRINTS_DIR) + "/fvc2002/" + set + "/" + name + ".tif";
    if (std::filesystem::exists(path))
        if (auto img = fp::loadImageFile(path, dpi))
            return *img;
    return generated(388, 374);
}

void runExtraction(benchmark::State& state, const fp::Image& img)
{
    std::size_t minutiae = 0;
    for (auto _ : state) {
        auto result = fp::extractFeatures(img);
        minutiae = result ? result->minutiae.size() : 0;
        benchmark::DoNotOptimize(result);
    }
    state.counters["minutiae"] = static_cast<double>(minutiae);
}

void BM_ExtractFvcDb1(benchmark::State& state) { runExtraction(state, load("DB1_B", "101_1", 500)); }
void BM_ExtractFvcDb2At569Dpi(benchmark::State& state) { runExtraction(state, load("DB2_B", "101_1", 569)); }
void BM_ExtractGenerated(benchmark::State& state) { runExtraction(state, generated(388, 374)); }

} // namespace

BENCHMARK(BM_ExtractFvcDb1)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ExtractFvcDb2At569Dpi)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ExtractGenerated)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

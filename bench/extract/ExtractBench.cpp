// Extraction time per image on one core (CPU time, so other load on the machine does not count):
// every impression of a real set in turn (FVC2002 DB1 388 x 374 at 500 dpi, DB2 296 x 560 at 569 dpi,
// resampled inside, FVC2000 DB3 448 x 478 at 500 dpi), the FVC2000 DB3 impressions grown to a
// 640 x 480 frame, and a generated pattern (also the stand-in where the real sets are absent).
#include "extract/Extractor.h"
#include "extract/GaborBlockFilter.h"
#include "image/ImageCodec.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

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

// Every impression of a set (sorted by name), or the generated pattern when the set is absent.
std::vector<fp::Image> loadSet(const std::string& collection, const std::string& set, int dpi)
{
    std::vector<std::string> paths;
    const std::filesystem::path dir = std::filesystem::path(TAVO_FINGERPRINTS_DIR) / collection / set;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.path().extension() == ".tif")
            paths.push_back(entry.path().string());
    std::sort(paths.begin(), paths.end());
    std::vector<fp::Image> images;
    for (const std::string& path : paths)
        if (auto img = fp::loadImageFile(path, dpi))
            images.push_back(std::move(*img));
    if (images.empty())
        images.push_back(generated(388, 374));
    return images;
}

// The impression centred in a larger frame whose margin continues it mirrored: ridges over the
// whole frame, the worst case for a larger sensor's image.
fp::Image mirroredInto(const fp::Image& src, int w, int h)
{
    fp::Image out(w, h, src.dpi);
    const int ox = (w - src.width) / 2, oy = (h - src.height) / 2;
    auto reflect = [](int v, int n) {
        const int period = 2 * n;
        v %= period;
        if (v < 0)
            v += period;
        return v < n ? v : period - 1 - v;
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out.at(x, y) = src.at(reflect(x - ox, src.width), reflect(y - oy, src.height));
    return out;
}

void runExtraction(benchmark::State& state, const std::vector<fp::Image>& images)
{
    std::size_t next = 0, minutiae = 0, runs = 0;
    for (auto _ : state) {
        auto result = fp::extractFeatures(images[next]);
        next = (next + 1) % images.size();
        minutiae += result ? result->minutiae.size() : 0;
        ++runs;
        benchmark::DoNotOptimize(result);
    }
    state.counters["minutiae"] = runs ? static_cast<double>(minutiae) / static_cast<double>(runs) : 0.0;
    state.counters["images"] = static_cast<double>(images.size());
}

void BM_ExtractFvc2002Db1(benchmark::State& state)
{
    static const auto images = loadSet("fvc2002", "DB1_B", 500);
    runExtraction(state, images);
}
void BM_ExtractFvc2002Db2At569Dpi(benchmark::State& state)
{
    static const auto images = loadSet("fvc2002", "DB2_B", 569);
    runExtraction(state, images);
}
void BM_ExtractFvc2000Db3(benchmark::State& state)
{
    static const auto images = loadSet("fvc2000", "DB3_B", 500);
    runExtraction(state, images);
}
void BM_Extract640x480(benchmark::State& state)
{
    static const auto images = [] {
        std::vector<fp::Image> grown;
        for (const fp::Image& img : loadSet("fvc2000", "DB3_B", 500))
            grown.push_back(mirroredInto(img, 640, 480));
        return grown;
    }();
    runExtraction(state, images);
}
void BM_ExtractGenerated(benchmark::State& state)
{
    static const std::vector<fp::Image> images{generated(388, 374)};
    runExtraction(state, images);
}

// The contextual filter's inner loop alone, over every block of a 640 x 480 frame, on each path
// the processor has.
void BM_GaborBlocks(benchmark::State& state)
{
    const auto path = static_cast<fp::BlockFilterPath>(state.range(0));
    if (!fp::blockFilterAvailable(path)) {
        state.SkipWithError("this processor lacks the instructions");
        return;
    }
    constexpr int cols = 80, rows = 60;
    fp::Plane<float> padded(cols * fp::kBlockSize + 2 * fp::kGaborRadius, rows * fp::kBlockSize + 2 * fp::kGaborRadius);
    for (std::size_t i = 0; i < padded.data.size(); ++i)
        padded.data[i] = std::sin(static_cast<float>(i % 977) * 0.7f);
    std::vector<float> kernel(fp::kGaborSize * fp::kGaborSize);
    for (std::size_t i = 0; i < kernel.size(); ++i)
        kernel[i] = std::cos(static_cast<float>(i) * 0.3f) / static_cast<float>(kernel.size());
    const float* kernels[fp::kMaxBlocksTogether] = {kernel.data(), kernel.data()};
    fp::Plane<float> out(cols * fp::kBlockSize, rows * fp::kBlockSize);
    for (auto _ : state) {
        for (int by = 0; by < rows; ++by)
            for (int bx = 0; bx < cols; bx += fp::kMaxBlocksTogether)
                fp::filterBlocks(path, padded, kernels, fp::kMaxBlocksTogether, bx * fp::kBlockSize, by * fp::kBlockSize, out);
        benchmark::DoNotOptimize(out.data.data());
    }
}

double fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

} // namespace

// About every impression of a set once a repetition. The fastest repetition is the figure to
// compare while others load the machine (their work only ever adds to ours); the median beside it.
#define EXTRACT_BENCHMARK(name, seconds)                                                                         \
    BENCHMARK(name)->Unit(benchmark::kMillisecond)->MinTime(seconds)->Repetitions(5)->ReportAggregatesOnly(true)->ComputeStatistics("min", fastest)
EXTRACT_BENCHMARK(BM_ExtractFvc2002Db1, 0.8);
EXTRACT_BENCHMARK(BM_ExtractFvc2002Db2At569Dpi, 0.8);
EXTRACT_BENCHMARK(BM_ExtractFvc2000Db3, 1.6);
EXTRACT_BENCHMARK(BM_Extract640x480, 2.0);
EXTRACT_BENCHMARK(BM_ExtractGenerated, 0.2);
BENCHMARK(BM_GaborBlocks)
    ->Arg(static_cast<int>(fp::BlockFilterPath::Portable))
    ->Arg(static_cast<int>(fp::BlockFilterPath::Avx512))
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("min", fastest);

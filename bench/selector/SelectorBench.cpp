// The finger selector's region building (once per selector) and its hit test (every mouse move).
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include "selector/FingerRegions.h"
#include "selector/HandPicture.h"

namespace {

void BM_BuildFingerRegions(benchmark::State& state)
{
    const QImage picture = zent::makeHandPicture();
    for (auto _ : state) {
        zent::FingerRegions regions;
        regions.build(picture);
        benchmark::DoNotOptimize(regions.region(1).size());
    }
}
BENCHMARK(BM_BuildFingerRegions)->Unit(benchmark::kMicrosecond);

// Hit tests spread over the whole picture (fingers, outlines, palms, background).
void BM_FingerAt(benchmark::State& state)
{
    zent::FingerRegions regions;
    regions.build(zent::makeHandPicture());
    int x = 0;
    int y = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(regions.fingerAt(x, y));
        x = (x + 37) % zent::kHandWidth;
        y = (y + 11) % zent::kHandHeight;
    }
}
BENCHMARK(BM_FingerAt)->Unit(benchmark::kNanosecond);

// The worst hit: a point inside a finger whose seed column is farthest from the point's neighbours.
void BM_FingerAtInsideFinger(benchmark::State& state)
{
    zent::FingerRegions regions;
    regions.build(zent::makeHandPicture());
    const QPoint p = zent::kFingerSeeds[2];
    for (auto _ : state)
        benchmark::DoNotOptimize(regions.fingerAt(p.x(), p.y()));
}
BENCHMARK(BM_FingerAtInsideFinger)->Unit(benchmark::kNanosecond);

} // namespace

int main(int argc, char** argv)
{
    // QPainter with text needs a GUI application; offscreen is enough.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}

// From an image arriving to the enrollment dialog showing the press: extraction, the engine's events
// brought to the window thread, and the finger view painted. Beside it, extraction alone.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "api/FpEngineX.h"
#include "lang/Sound.h"
#include "selector/HandPicture.h"
#include "zent/EnrollDialog.h"
#include "zent/Prompts.h"

namespace {

QStringList images()
{
    QStringList list;
    for (int i = 1; i <= 8; ++i) {
        const QString path = QStringLiteral(TAVO_FINGERPRINTS_DIR "/fvc2002/DB1_B/101_%1.tif").arg(i);
        if (QFileInfo::exists(path))
            list << path;
    }
    return list;
}

void BM_ExtractOnly(benchmark::State& state)
{
    const QStringList files = images();
    if (files.isEmpty()) {
        state.SkipWithError("FVC2002 images not present");
        return;
    }
    fp::FpEngineX engine;
    (void)engine.StartFileInput();
    int i = 0;
    for (auto _ : state) {
        auto loaded = engine.LoadImageFile(files[i++ % files.size()].toStdString());
        benchmark::DoNotOptimize(loaded.ok());
    }
}
BENCHMARK(BM_ExtractOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EnrollDialogShowsPress(benchmark::State& state)
{
    const QStringList files = images();
    if (files.isEmpty()) {
        state.SkipWithError("FVC2002 images not present");
        return;
    }
    QTemporaryDir folder;
    fp::FpEngineX engine;
    engine.SetImageFolder(folder.path().toStdString());
    zent::EnrollDialog dialog(engine);
    dialog.model().InitSensor();
    (void)engine.StartFileInput();
    dialog.show();
    bool shown = false;
    QObject::connect(&dialog.model(), &zent::EnrollModel::changed, [&] {
        if (dialog.model().view() == zent::EnrollModel::View::Image)
            shown = true;
    });
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        dialog.clickFinger(1, zent::kHandFinger); // each press is the first of a new enrollment
        QCoreApplication::processEvents();
        shown = false;
        state.ResumeTiming();
        auto loaded = engine.LoadImageFile(files[i++ % files.size()].toStdString());
        // The image-received event paints the finger view as it is handled.
        while (!shown && loaded.ok())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}
BENCHMARK(BM_EnrollDialogShowsPress)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    zent::setDelayScale(0);
    zent::Prompts::setTestMode(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}

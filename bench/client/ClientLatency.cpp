// tavo-client-latency: how long the station takes to put a verification result on screen.
//   tavo-client-latency --server IP --port PORT --from STATION_IP --repeat N [--expect USER] IMAGE...
// The station's own main window and objects (offscreen), its engine reading a folder scanner, and the real
// server. Each image is pressed N times (moved into the scanner's folder); for every press the time from the
// finger touching (before the image is read) and from the finger leaving to the result being on screen is
// taken. Prints the median, 90th percentile and maximum of both, and how many answers named the expected user.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <vector>

#include "ClientController.h"
#include "ClientSettings.h"
#include "MainWindow.h"
#include "Prompt.h"
#include "api/FpEngineX.h"

using namespace tavo::client;
using Clock = std::chrono::steady_clock;

namespace {

class PrintingPrompt : public Prompt {
public:
    bool show(PromptKind, const QString& text) override
    {
        std::fprintf(stderr, "prompt: %s\n", qPrintable(text));
        return true;
    }
};

bool waitFor(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto index = std::size_t(std::min<double>(double(values.size() - 1), p * double(values.size() - 1) + 0.5));
    return values[index];
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("TAVO_LOOPBACK_ONLY", "1");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QString server = QStringLiteral("127.0.0.1");
    QString port = QStringLiteral("4369");
    QString from = QStringLiteral("127.0.0.3");
    QString expect;
    int repeat = 10;
    QStringList images;
    const QStringList args = QApplication::arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == QLatin1String("--server") && hasValue)
            server = args[++i];
        else if (a == QLatin1String("--port") && hasValue)
            port = args[++i];
        else if (a == QLatin1String("--from") && hasValue)
            from = args[++i];
        else if (a == QLatin1String("--repeat") && hasValue)
            repeat = args[++i].toInt();
        else if (a == QLatin1String("--expect") && hasValue)
            expect = args[++i];
        else
            images << a;
    }
    if (images.isEmpty() || repeat < 1) {
        std::fprintf(stderr, "usage: tavo-client-latency --server IP --port PORT --from STATION_IP --repeat N [--expect USER] IMAGE...\n");
        return 2;
    }

    QTemporaryDir config;
    QTemporaryDir scanner;
    QTemporaryDir staging;
    ClientSettings settings(config.path());
    if (!settings.writeAll({server, port, QStringLiteral("NULL"), QStringLiteral("1"), from}).ok())
        return 1;
    fp::FpEngineX engine;
    engine.SetImageFolder(scanner.path().toStdString());
    PrintingPrompt prompt;
    ClientController controller(settings, prompt, engine);
    // The result stays up only briefly so that the next press is shown at once.
    controller.setTimings({50, 50, 50, 50, 50});
    MainWindow window(controller);
    window.show();
    controller.start();
    if (!waitFor([&] { return controller.session().controlsEnabled() && engine.Active(); }, 15000)) {
        std::fprintf(stderr, "no connection to %s:%s from %s, or no scanner\n", qPrintable(server), qPrintable(port), qPrintable(from));
        return 1;
    }

    std::atomic<Clock::rep> touched{0};
    std::atomic<Clock::rep> left{0};
    engine.SetOnFingerTouching([&] { touched = Clock::now().time_since_epoch().count(); });
    engine.SetOnFingerLeaving([&] { left = Clock::now().time_since_epoch().count(); });
    std::vector<double> fromTouch;
    std::vector<double> fromLeave;
    int named = 0;
    int pressNumber = 0;
    for (int round = 0; round < repeat; ++round) {
        for (const QString& image : images) {
            QString shownId;
            Clock::rep shownAt = 0;
            auto connection = QObject::connect(&controller.verify(), &VerifyModel::resultShown,
                                               [&](const QString& id, const QString&) {
                                                   shownAt = Clock::now().time_since_epoch().count();
                                                   shownId = id;
                                               });
            touched = 0;
            left = 0;
            const QString name = QStringLiteral("press%1.img").arg(++pressNumber, 6, 10, QLatin1Char('0'));
            QFile::copy(image, staging.filePath(name));
            QFile::rename(staging.filePath(name), scanner.filePath(name));
            const bool answered = waitFor([&] { return shownAt != 0; }, 20000);
            QObject::disconnect(connection);
            if (!answered) {
                std::fprintf(stderr, "no result for %s\n", qPrintable(image));
                return 1;
            }
            const auto ms = [](Clock::rep start, Clock::rep end) {
                return std::chrono::duration<double, std::milli>(Clock::duration(end - start)).count();
            };
            fromTouch.push_back(ms(touched, shownAt));
            fromLeave.push_back(left != 0 ? ms(left, shownAt) : fromTouch.back());
            if (expect.isEmpty() || shownId == expect)
                ++named;
            // Back to the clock before the next press, as at a real desk.
            waitFor([&] { return controller.verify().clockVisible(); }, 5000);
        }
    }
    std::printf("presses %zu, named as expected %d | touch->screen p50 %.1f ms p90 %.1f ms max %.1f ms | "
                "leave->screen p50 %.1f ms p90 %.1f ms max %.1f ms\n",
                fromTouch.size(), named, percentile(fromTouch, 0.5), percentile(fromTouch, 0.9),
                percentile(fromTouch, 1.0), percentile(fromLeave, 0.5), percentile(fromLeave, 0.9), percentile(fromLeave, 1.0));
    engine.StopEngine();
    return 0;
}

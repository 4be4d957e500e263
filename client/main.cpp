// tavoclient: the scanner station. Identifies a pressed finger through the identification server
// and enrolls new users remotely.
#include <QApplication>
#include <QTimer>

#include <cstdio>

#include "ClientController.h"
#include "ClientSettings.h"
#include "ClientStartup.h"
#include "ClientTexts.h"
#include "MainWindow.h"
#include "MessageBoxPrompt.h"
#include "SingleInstance.h"
#include "api/FpEngineX.h"

using namespace tavo::client;

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(kApplicationTitle));
    const ClientOptions options = parseOptions(QApplication::arguments());
    if (options.help || !options.error.isEmpty()) {
        if (!options.error.isEmpty())
            std::fprintf(stderr, "tavoclient: %s\n", qPrintable(options.error));
        std::fputs(qPrintable(usageText()), options.help ? stdout : stderr);
        return options.help ? 0 : 2;
    }

    MessageBoxPrompt prompt;
    tavo::SingleInstance instance(QString::fromLatin1(kInstanceName));
    if (!claimInstance(instance, prompt))
        return 1;

    fp::FpEngineX engine;
    ClientSettings settings;
    applyOptions(options, engine, settings);
    int result = 0;
    {
        ClientController controller(settings, prompt, engine);
        MainWindow window(controller);
        prompt.setParent(&window);
        window.show();
        // The first connect runs once the window is on screen, so the user sees what is waited for.
        QTimer::singleShot(0, &window, &MainWindow::startWork);
        result = QApplication::exec();
        prompt.setParent(nullptr);
    }
    engine.StopEngine();
    return result;
}

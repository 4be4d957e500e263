// Stand-in for the enrollment program in tests: no arguments; after a short while (an enrollment takes
// time, and the console must stay responsive meanwhile) it leaves the template text found in the file
// that TAVO_STANDIN_TEMPLATE names in "TEMP_FGR" of the TAVO settings store, removes that file (the
// next run then leaves nothing, as a cancelled enrollment does) and ends.
#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include "SettingsStore.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QThread::msleep(300);
    QFile source(qEnvironmentVariable("TAVO_STANDIN_TEMPLATE"));
    if (source.fileName().isEmpty() || !source.open(QIODevice::ReadOnly))
        return 0;
    const QString text = QString::fromLatin1(source.readAll()).trimmed();
    source.remove();
    tavo::SettingsStore store;
    if (!store.RegOpen(QStringLiteral("SOFTWARE")))
        return 1;
    return store.RegWrite(QStringLiteral("TAVO"), QStringLiteral("TEMP_FGR"), text) ? 0 : 1;
}

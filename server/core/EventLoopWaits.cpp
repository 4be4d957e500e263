/*
 * Waits on a child process or a timer while the calling thread's events keep being processed.
 */
#include "EventLoopWaits.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <algorithm>

namespace tavo {
namespace {

constexpr int kSliceMs = 50;

} // namespace

bool RunAndWait(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted())
        return false;
    // Waits in 50 ms slices and processes events between them. It also stops when the child is no
    // longer running or the application is closing down, and still returns true.
    while (!process.waitForFinished(kSliceMs)) {
        if (process.state() == QProcess::NotRunning)
            break;
        QCoreApplication::processEvents(QEventLoop::AllEvents, kSliceMs);
        if (QCoreApplication::closingDown())
            break;
    }
    return true;
}

void Delay(int milliseconds)
{
    // A nested loop sleeps between events instead of spinning.
    QEventLoop loop;
    // Negative times are clamped to zero, so the loop quits at its first timer event.
    QTimer::singleShot(std::max(0, milliseconds), &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace tavo

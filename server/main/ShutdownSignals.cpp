/*
 * Implements the self-pipe pattern. install() creates one process-wide non-blocking pipe, watches
 * its read end with a QSocketNotifier, and routes SIGINT and SIGTERM to onSignal. onSignal writes
 * the signal number as one byte. onReadable reads that byte back on the event loop and emits it as
 * shutdownRequested.
 */
#include "ShutdownSignals.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace tavo {
namespace {

// These are shared by every instance, since a signal handler has no object to reach; -1 means the
// pipe was not made yet.
int g_pipe[2] = {-1, -1};

void onSignal(int number)
{
    const unsigned char byte = static_cast<unsigned char>(number);
    // A failed write is ignored: the end is non-blocking, so the handler cannot hang.
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
}

} // namespace

ShutdownSignals::ShutdownSignals(QObject* parent) : QObject(parent) {}

ShutdownSignals::~ShutdownSignals()
{
    if (m_notifier) {
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
    }
}

bool ShutdownSignals::install()
{
    // A later install() reuses the existing pipe instead of making a second one.
    if (g_pipe[0] < 0 && ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &ShutdownSignals::onReadable);

    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return ::sigaction(SIGINT, &action, nullptr) == 0 && ::sigaction(SIGTERM, &action, nullptr) == 0;
}

void ShutdownSignals::onReadable()
{
    unsigned char byte = 0;
    if (::read(g_pipe[0], &byte, 1) == 1)
        emit shutdownRequested(byte);
}

} // namespace tavo

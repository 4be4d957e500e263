/*
 * Checks that RunAndWait and Delay block the caller yet keep the Qt event loop running, so a timer
 * started before either call still fires while it waits.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include "EventLoopWaits.h"
#include "support/QtPrinters.h"

namespace {

// One QCoreApplication for the whole test binary, built on first call; argc and argv are static
// because Qt needs them to outlive the application object.
QCoreApplication& application()
{
    static int argc = 1;
    static char name[] = "server_core_test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

TEST(RunAndWait, WaitsForTheProgramAndKeepsEventsFlowing)
{
    application();
    QTemporaryDir dir;
    const QString marker = dir.path() + QStringLiteral("/done");
    bool timerFired = false;
    QTimer::singleShot(10, [&] { timerFired = true; });
    // The shell sleeps, then creates the marker passed to it as $0; a true result with the marker
    // present shows the wait lasted until the program ended, and the 10 ms timer firing shows
    // events ran meanwhile.
    EXPECT_TRUE(tavo::RunAndWait(QStringLiteral("/bin/sh"),
                                 {QStringLiteral("-c"), QStringLiteral("sleep 0.2; touch \"$0\""), marker}));
    EXPECT_TRUE(QFile::exists(marker));
    EXPECT_TRUE(timerFired);
    // A program that cannot be started gives false instead of blocking.
    EXPECT_FALSE(tavo::RunAndWait(dir.path() + QStringLiteral("/no-such-program"), {}));
}

TEST(Delay, ProcessesEventsForTheGivenTime)
{
    application();
    bool timerFired = false;
    QTimer::singleShot(5, [&] { timerFired = true; });
    QElapsedTimer clock;
    clock.start();
    tavo::Delay(50);
    // The lower bound is 45 rather than 50 to leave slack for timer granularity.
    EXPECT_GE(clock.elapsed(), 45);
    EXPECT_TRUE(timerFired);
}

} // namespace

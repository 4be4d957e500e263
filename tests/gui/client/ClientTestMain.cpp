// The client's tests run in a widget application on the offscreen platform, and with the loopback
// guard on: a connection or name query outside 127.0.0.0/8 ends the program.
#include <gtest/gtest.h>

#include <QApplication>

#include "support/SkipExitCode.h"

int main(int argc, char** argv)
{
    qputenv("TAVO_LOOPBACK_ONLY", "1");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // Some cases skip on purpose (the README pictures are taken on demand): the program shows as skipped
    // only when none ran.
    return tavo::test::exitCodeOf(RUN_ALL_TESTS(), tavo::test::SkippedWhen::EveryCaseSkipped);
}

// main() of the window tests: one QApplication for the whole program (offscreen unless a platform is
// named), message boxes answered by the tests instead of shown, and skipped cases reported to ctest
// through the exit code (SkipExitCode.h).
#include <gtest/gtest.h>

#include <QApplication>

#include "MessageBox.h"
#include "support/SkipExitCode.h"

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tavo::console::MessageBox::setTestMode(true);
    ::testing::InitGoogleTest(&argc, argv);
    return tavo::test::exitCodeOf(RUN_ALL_TESTS());
}

// main() of the window tests: one QApplication for the whole program (offscreen unless a platform is
// named), and message boxes answered by the tests instead of shown.
#include <gtest/gtest.h>

#include <QApplication>

#include "MessageBox.h"

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tavo::console::MessageBox::setTestMode(true);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

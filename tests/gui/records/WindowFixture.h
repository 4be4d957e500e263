#pragma once
// A window test over a scratch database named after the test case.
#include "RecordsFixture.h"

class QWidget;

namespace tavo::test {

class WindowFixture : public RecordsFixture {
protected:
    QString suffix() const override;
    // With TAVO_SCREENSHOT_DIR set (a look under Xvfb), shows the window and saves it as <name>.png.
    static void snapshot(QWidget& window, const QString& name);
};

} // namespace tavo::test

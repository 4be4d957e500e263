/*
 * Gives window tests a database suffix built from the test name and a screenshot helper that does
 * nothing unless asked.
 */
#include "WindowFixture.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QRegularExpression>
#include <QThread>
#include <QWidget>

namespace tavo::test {

QString WindowFixture::suffix() const
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    QString name = QStringLiteral("w_") + QString::fromLatin1(info->name()).toLower();
    // For example, aDayOf2500PagesInThousands becomes w_adayof2500pagesinthousands (28
    // characters), so left(40) keeps it whole.
    name.remove(QRegularExpression(QStringLiteral("[^a-z0-9_]")));
    return name.left(40);
}

void WindowFixture::snapshot(QWidget& window, const QString& name)
{
    const QString folder = qEnvironmentVariable("TAVO_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    window.show();
    // About 400 ms of event processing lets layout and painting finish before the grab.
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        QThread::msleep(20);
    }
    window.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

} // namespace tavo::test

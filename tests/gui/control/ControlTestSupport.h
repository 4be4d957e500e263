#pragma once
// Shared by the control's window tests: real FVC images, a scanner folder to press them into, and a
// way to act on a modal dialog while the control's call that shows it is running.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace zent::test {

// Impression 1..8 of finger 1..10 of FVC2002 DB1 set B; empty when the image set is absent.
inline QString fvcImage(int finger, int impression)
{
    const QString path = QStringLiteral(TAVO_FINGERPRINTS_DIR "/fvc2002/DB1_B/%1_%2.tif").arg(100 + finger).arg(impression);
    return QFileInfo::exists(path) ? path : QString();
}

#define REQUIRE_FVC()                                                                                                  \
    do {                                                                                                               \
        if (zent::test::fvcImage(1, 1).isEmpty())                                                                      \
            QSKIP("FVC2002 images are not present in " TAVO_FINGERPRINTS_DIR);                                         \
    } while (0)

// The folder scanner's folder: each image put here is one press.
class PressFolder {
public:
    QString path() const { return m_dir.path() + QStringLiteral("/scanner"); }
    PressFolder() { QDir().mkpath(path()); }
    // Copies an image in whole (written beside the folder, then moved in).
    void press(const QString& image)
    {
        const QString name = QStringLiteral("%1.%2").arg(++m_count, 4, 10, QLatin1Char('0')).arg(QFileInfo(image).suffix());
        const QString staged = m_dir.path() + QLatin1Char('/') + name;
        QFile::copy(image, staged);
        QFile::rename(staged, path() + QLatin1Char('/') + name);
    }
    // A white image: no fingerprint in it.
    void pressBlank()
    {
        QImage blank(320, 400, QImage::Format_Grayscale8);
        blank.fill(255);
        const QString staged = m_dir.path() + QStringLiteral("/blank.png");
        blank.save(staged);
        press(staged);
    }

private:
    QTemporaryDir m_dir;
    int m_count = 0;
};

// Runs `action` once the control has a modal dialog of type T on screen.
template <typename T>
void whenModal(std::function<void(T*)> action)
{
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, action] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            action(dialog);
            // A failed check inside the action must not leave the call waiting on its dialog.
            if (QTest::currentTestFailed() && dialog->isVisible())
                dialog->done(0);
        }
    });
    poll->start();
}

} // namespace zent::test

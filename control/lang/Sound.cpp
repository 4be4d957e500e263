/*
 * Plays sound files and waits without freezing the GUI: DelayMs and a waiting PlaySoundFile each
 * spin a local event loop, so the dialogs keep repainting. One shared scale multiplies every
 * delay; at 0 a delay becomes a single pass over pending events and sound waits are skipped.
 */
#include "lang/Sound.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace zent {
namespace {

double g_delayScale = 1.0;

// Longest a waited-for sound may hold the dialog (a broken file must not hang it).
constexpr int kLongestSoundMs = 10000;

bool haveAudioOutput()
{
    return !QMediaDevices::audioOutputs().isEmpty();
}

} // namespace

void setDelayScale(double scale)
{
    // Negative scales clamp to 0; a scale of 0.5 turns DelayMs(400) into 200 ms.
    g_delayScale = scale < 0 ? 0 : scale;
}

double delayScale()
{
    return g_delayScale;
}

bool canPlaySound(const QString& fileName)
{
    return QFileInfo(fileName).isFile() && haveAudioOutput();
}

void DelayMs(int milliseconds)
{
    const int scaled = static_cast<int>(milliseconds * g_delayScale);
    // Truncation can reach 0, so DelayMs(3) at scale 0.1 only processes pending events once.
    if (scaled <= 0) {
        QCoreApplication::processEvents();
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(scaled, &loop, &QEventLoop::quit);
    loop.exec();
}

void PlaySoundFile(const QString& fileName, bool wait)
{
    if (!canPlaySound(fileName))
        return;
    // One effect at a time, kept alive until the next sound replaces it.
    static std::unique_ptr<QSoundEffect> effect;
    // Replacing the effect destroys the previous one, which stops its sound and, through
    // destroyed, ends any wait still held on it.
    effect = std::make_unique<QSoundEffect>();
    effect->setSource(QUrl::fromLocalFile(QFileInfo(fileName).absoluteFilePath()));
    effect->play();
    if (!wait || g_delayScale <= 0)
        return;
    QElapsedTimer timer;
    timer.start();
    QEventLoop loop;
    QObject::connect(effect.get(), &QSoundEffect::playingChanged, &loop, [&loop] {
        if (!effect || !effect->isPlaying())
            loop.quit();
    });
    QObject::connect(effect.get(), &QSoundEffect::statusChanged, &loop, [&loop] {
        if (!effect || effect->status() == QSoundEffect::Error)
            loop.quit();
    });
    QTimer::singleShot(kLongestSoundMs, &loop, &QEventLoop::quit);
    QSoundEffect* const playing = effect.get();
    QObject::connect(playing, &QObject::destroyed, &loop, &QEventLoop::quit); // replaced by a newer sound
    // Waits only while the sound plays or loads, since otherwise the signals that end the loop may
    // never come; the 10 s timer bounds the wait either way.
    if (playing->status() != QSoundEffect::Error && (playing->isPlaying() || playing->status() == QSoundEffect::Loading))
        loop.exec();
}

} // namespace zent

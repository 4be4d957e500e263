#pragma once
// Sounds of the dialogs and the message-pumping wait. A sound plays only when its file exists and the
// machine has an audio output; otherwise nothing happens, and no error.
#include <QString>

namespace zent {

// Plays a wave file looked up by its name as given (a bare name is relative to the current folder).
// With wait, returns when it has finished (window messages are pumped meanwhile).
void PlaySoundFile(const QString& fileName, bool wait);
// Pumps window messages for n milliseconds.
void DelayMs(int milliseconds);
// Scales every DelayMs and sound wait in this process (1 = as asked; 0 = no waiting, for tests).
void setDelayScale(double scale);
double delayScale();
// Whether PlaySoundFile would play this file now.
bool canPlaySound(const QString& fileName);

} // namespace zent

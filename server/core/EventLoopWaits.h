#pragma once
// Waiting while the thread's event loop keeps running, so windows stay painted and timers fire.
#include <QString>
#include <QStringList>

namespace tavo {

// Starts program with its arguments (no shell: nothing in the arguments can change what runs) and
// waits for its end while processing events. False when it could not be started.
bool RunAndWait(const QString& program, const QStringList& arguments);

// Processes events for the given time.
void Delay(int milliseconds);

} // namespace tavo

/*
 * Shows failure texts as error boxes over the active window. It calls directly when it is already
 * on the object's own thread, and otherwise posts the call to that thread.
 */
#include "WindowReporter.h"

#include <QApplication>
#include <QThread>

#include "MessageBox.h"

namespace tavo::console {

void WindowReporter::reportFailure(const QString& text)
{
    if (QThread::currentThread() == thread()) {
        show(text);
        return;
    }
    QMetaObject::invokeMethod(this, [this, text] { show(text); }, Qt::QueuedConnection);
}

void WindowReporter::show(const QString& text)
{
    MessageBox::error(QApplication::activeWindow(), text);
}

} // namespace tavo::console

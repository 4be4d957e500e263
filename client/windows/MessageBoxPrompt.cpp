/*
 * Shows each prompt as a message box titled with the application title and parented to the window
 * given to setParent. Error, warning and information boxes return true; a confirmation returns
 * true only for Yes.
 */
#include "MessageBoxPrompt.h"

#include "ClientTexts.h"

#include <QApplication>
#include <QMessageBox>

namespace tavo::client {

bool MessageBoxPrompt::show(PromptKind kind, const QString& text)
{
    // A box over a busy cursor would show the hourglass over its buttons.
    const bool busy = QApplication::overrideCursor() != nullptr;
    // An arrow cursor is pushed over the existing override and popped afterwards. This leaves the
    // cursor stack as it was.
    if (busy)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    const QString title = QString::fromLatin1(kApplicationTitle);
    bool answer = true;
    switch (kind) {
    case PromptKind::Error: QMessageBox::critical(m_parent, title, text); break;
    case PromptKind::Warning: QMessageBox::warning(m_parent, title, text); break;
    case PromptKind::Information: QMessageBox::information(m_parent, title, text); break;
    case PromptKind::Confirmation:
        answer = QMessageBox::question(m_parent, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
                 == QMessageBox::Yes;
        break;
    }
    if (busy)
        QApplication::restoreOverrideCursor();
    return answer;
}

} // namespace tavo::client

/*
 * Shows every console message box through one path: a modal QMessageBox normally, or in test mode
 * a record of the box plus a queued answer. One process-wide Seam holds the test flag, the answer
 * queue and the record, and each access to them is made under its mutex. show serves the three
 * plain kinds; confirm adds the Yes/No buttons and the answer lookup.
 */
#include "MessageBox.h"

#include <QMessageBox>
#include <QMutex>
#include <QQueue>

#include <utility>

namespace tavo::console {
namespace {

struct Seam {
    QMutex mutex;
    bool testMode = false;
    QQueue<MessageBox::Answer> answers;
    QList<MessageBox::Shown> shown;
};

Seam& seam()
{
    // This is a function-local static, built on first use, and C++11 makes its initialization
    // thread-safe.
    static Seam instance;
    return instance;
}

QMessageBox::Icon iconOf(MessageBox::Kind kind)
{
    switch (kind) {
    case MessageBox::Kind::Error:
        return QMessageBox::Critical;
    case MessageBox::Kind::Warning:
        return QMessageBox::Warning;
    case MessageBox::Kind::Information:
        return QMessageBox::Information;
    case MessageBox::Kind::Confirmation:
        return QMessageBox::Question;
    }
    // Reached only for a value outside the enum's listed kinds; the box then shows no icon.
    return QMessageBox::NoIcon;
}

QString captionOf(MessageBox::Kind kind)
{
    switch (kind) {
    case MessageBox::Kind::Error:
        return QStringLiteral("Error");
    case MessageBox::Kind::Warning:
        return QStringLiteral("Warning");
    case MessageBox::Kind::Information:
        return QStringLiteral("Information");
    case MessageBox::Kind::Confirmation:
        return QStringLiteral("Confirm");
    }
    return {};
}

// Records the box in test mode; true when it must not be shown.
bool recorded(MessageBox::Kind kind, const QString& text, MessageBox::Answer* answer)
{
    Seam& s = seam();
    QMutexLocker lock(&s.mutex);
    if (!s.testMode)
        return false;
    s.shown.append({kind, text});
    // Only confirmations pass an answer slot, so plain boxes never use up a queued answer. For
    // example, queue Yes, then show an error and then a confirmation: the confirmation still gets
    // Yes.
    if (answer)
        *answer = s.answers.isEmpty() ? MessageBox::Answer::No : s.answers.dequeue();
    return true;
}

} // namespace

void MessageBox::show(Kind kind, QWidget* parent, const QString& text)
{
    if (recorded(kind, text, nullptr))
        return;
    QMessageBox box(iconOf(kind), captionOf(kind), text, QMessageBox::Ok, parent);
    box.exec();
}

void MessageBox::error(QWidget* parent, const QString& text)
{
    show(Kind::Error, parent, text);
}

void MessageBox::warning(QWidget* parent, const QString& text)
{
    show(Kind::Warning, parent, text);
}

void MessageBox::information(QWidget* parent, const QString& text)
{
    show(Kind::Information, parent, text);
}

bool MessageBox::confirm(QWidget* parent, const QString& text)
{
    Answer answer = Answer::No;
    if (recorded(Kind::Confirmation, text, &answer))
        return answer == Answer::Yes;
    QMessageBox box(QMessageBox::Question, captionOf(Kind::Confirmation), text, QMessageBox::Yes | QMessageBox::No,
                    parent);
    // Enter picks Yes; Escape or the close button gives No.
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void MessageBox::setTestMode(bool on)
{
    Seam& s = seam();
    QMutexLocker lock(&s.mutex);
    s.testMode = on;
    // Switching test mode either on or off empties both the queue and the record, so answers or
    // boxes left from one test do not carry into the next.
    s.answers.clear();
    s.shown.clear();
}

bool MessageBox::testMode()
{
    Seam& s = seam();
    QMutexLocker lock(&s.mutex);
    return s.testMode;
}

void MessageBox::setNextAnswer(Answer answer)
{
    Seam& s = seam();
    QMutexLocker lock(&s.mutex);
    s.answers.enqueue(answer);
}

QList<MessageBox::Shown> MessageBox::takeShown()
{
    Seam& s = seam();
    QMutexLocker lock(&s.mutex);
    return std::exchange(s.shown, {});
}

QString MessageBox::lastText()
{
    Seam& s = seam();
    QMutexLocker lock(&s.mutex);
    // Reads the last recorded box without clearing the record, unlike takeShown.
    return s.shown.isEmpty() ? QString() : s.shown.last().text;
}

} // namespace tavo::console

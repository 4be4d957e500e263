/*
 * Routes every message box of the control through one place so that tests can run without
 * blocking. A function-local static holds the shared state: whether test mode is on, a queue of
 * answers for ask(), and every text shown. show() and ask() record the text first, then either
 * return at once in test mode or run a modal QMessageBox parented to the active window.
 */
#include "zent/Prompts.h"

#include <QApplication>
#include <QMessageBox>

#include <deque>

namespace zent {
namespace {

struct SeamState {
    bool testMode = false;
    std::deque<Prompts::Answer> answers;
    QStringList shown;
};

SeamState& state()
{
    static SeamState s;
    return s;
}

QMessageBox::Icon iconOf(Prompts::Kind kind)
{
    switch (kind) {
    case Prompts::Kind::Error: return QMessageBox::Critical;
    case Prompts::Kind::Warning: return QMessageBox::Warning;
    case Prompts::Kind::Information: return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

} // namespace

void Prompts::show(Kind kind, const QString& title, const QString& text)
{
    state().shown << text;
    if (state().testMode)
        return;
    QMessageBox box(iconOf(kind), title, text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

Prompts::Answer Prompts::ask(Kind kind, const QString& title, const QString& text)
{
    state().shown << text;
    if (state().testMode) {
        // With no queued answer, a test-mode question is answered No, the same as the real box's
        // default button.
        if (state().answers.empty())
            return Answer::No;
        const Answer a = state().answers.front();
        state().answers.pop_front();
        return a;
    }
    QMessageBox box(iconOf(kind), title, text, QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

void Prompts::setTestMode(bool on)
{
    state().testMode = on;
}

void Prompts::setNextAnswer(Answer answer)
{
    state().answers.push_back(answer);
}

QStringList Prompts::shown()
{
    return state().shown;
}

void Prompts::clearShown()
{
    state().shown.clear();
}

} // namespace zent

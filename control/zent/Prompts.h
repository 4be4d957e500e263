#pragma once
// The one seam through which the control's models show message boxes. Tests queue the answers
// (setNextAnswer) and read what was shown; otherwise a QMessageBox asks the user.
#include <QString>
#include <QStringList>

namespace zent {

class Prompts {
public:
    enum class Kind { Error, Warning, Information };
    enum class Answer { Ok, Yes, No };

    // OK box.
    static void show(Kind kind, const QString& title, const QString& text);
    // Yes/No question.
    static Answer ask(Kind kind, const QString& title, const QString& text);

    // Tests: the next ask() returns this without showing anything; show() never blocks while test mode
    // is on. Shown texts are recorded.
    static void setTestMode(bool on);
    static void setNextAnswer(Answer answer);
    static QStringList shown();
    static void clearShown();
};

} // namespace zent

#pragma once
// The one way the console shows a message box. Tests answer the boxes instead of a person: in test
// mode nothing is shown, every box is recorded, and a confirmation takes the next queued answer (No
// when none is queued, so an unexpected question never confirms anything).
#include <QList>
#include <QString>

class QWidget;

namespace tavo::console {

class MessageBox {
public:
    enum class Kind { Error, Warning, Information, Confirmation };
    enum class Answer { Yes, No };

    struct Shown {
        Kind kind;
        QString text;
    };

    static void error(QWidget* parent, const QString& text);
    static void warning(QWidget* parent, const QString& text);
    static void information(QWidget* parent, const QString& text);
    // A Yes/No question; true for Yes.
    static bool confirm(QWidget* parent, const QString& text);

    // Test seam.
    static void setTestMode(bool on);
    static bool testMode();
    static void setNextAnswer(Answer answer);
    // The boxes shown since the last call, oldest first.
    static QList<Shown> takeShown();
    static QString lastText();

private:
    static void show(Kind kind, QWidget* parent, const QString& text);
};

} // namespace tavo::console

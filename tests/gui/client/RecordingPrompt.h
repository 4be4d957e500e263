#pragma once
// Answers the client's prompts from a script (Yes / OK when the script is empty) and keeps what was shown.
#include <QList>
#include <QPair>
#include <QStringList>

#include "Prompt.h"

namespace tavo::client::test {

class RecordingPrompt : public Prompt {
public:
    bool show(PromptKind kind, const QString& text) override
    {
        shown << qMakePair(kind, text);
        return answers.isEmpty() ? true : answers.takeFirst();
    }
    QStringList texts() const
    {
        QStringList out;
        for (const auto& [kind, text] : shown)
            out << text;
        return out;
    }

    QList<QPair<PromptKind, QString>> shown;
    QList<bool> answers;
};

} // namespace tavo::client::test

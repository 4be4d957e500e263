#pragma once
// Message boxes for the station's prompts: error, warning and information with OK, questions with
// Yes and No.
#include <QPointer>
#include <QWidget>

#include "Prompt.h"

namespace tavo::client {

class MessageBoxPrompt : public Prompt {
public:
    void setParent(QWidget* parent) { m_parent = parent; }
    bool show(PromptKind kind, const QString& text) override;

private:
    QPointer<QWidget> m_parent;
};

} // namespace tavo::client

#pragma once
// The one way the station's objects ask or tell the user something. Windows answer with message
// boxes; tests answer from a script and keep what was shown.
#include <QString>

namespace tavo::client {

enum class PromptKind { Error, Warning, Information, Confirmation };

class Prompt {
public:
    virtual ~Prompt() = default;
    // Shows the text; true for OK or Yes, false for No.
    virtual bool show(PromptKind kind, const QString& text) = 0;
};

} // namespace tavo::client

#pragma once
// A text bound as a value: an empty box is the empty text, never NULL (the columns reject NULL or
// compare it differently).
#include <QString>

namespace tavo::admin {

inline QString notNull(const QString& text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

} // namespace tavo::admin

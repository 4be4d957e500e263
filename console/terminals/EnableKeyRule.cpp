#include "EnableKeyRule.h"

namespace tavo::console {

std::optional<EnableKeyOutcome> enableBoxKey(const QString& typed, const QString& current)
{
    if (typed.size() != 1)
        return std::nullopt;
    const QChar c = typed.front();
    switch (c.unicode()) {
    case 'Y':
    case 'y':
        return EnableKeyOutcome{QStringLiteral("Y")};
    case 'N':
    case 'n':
        return EnableKeyOutcome{QStringLiteral("N")};
    case '\b':
    case 16:
        return EnableKeyOutcome{};
    case '\r':
        return EnableKeyOutcome{QString(), true};
    default:
        break;
    }
    // Tab, Escape and the like move or close; they type nothing into the box.
    if (!c.isPrint())
        return std::nullopt;
    return EnableKeyOutcome{current};
}

} // namespace tavo::console

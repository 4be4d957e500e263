/*
 * Adds each typed character's label to the buffer, then returns the first name, in list order,
 * that starts with the buffer. Codes above 0xFF are added as "#" plus the decimal code.
 */
#include "TypeAhead.h"

#include "Helpers.h"

namespace tavo::console {

int TypeAhead::type(QChar character)
{
    const char16_t code = character.unicode();
    m_buffer += code <= 0xFF ? CharLabel(static_cast<unsigned char>(code))
                             : QStringLiteral("#") + QString::number(code);
    for (int i = 0; i < m_names.size(); ++i)
        if (m_names.at(i).startsWith(m_buffer))
            return i;
    return -1;
}

} // namespace tavo::console

#pragma once
// The zone type-ahead: each typed character is added to a buffer in the form CharLabel gives it, and
// the first name (in the list's order) that begins with the buffer is the match.
#include <QString>
#include <QStringList>

namespace tavo::console {

class TypeAhead {
public:
    void setNames(QStringList names) { m_names = std::move(names); }
    // Adds the character; the index of the first name beginning with the buffer, -1 when none does.
    int type(QChar character);
    void clear() { m_buffer.clear(); }
    const QString& buffer() const { return m_buffer; }

private:
    QStringList m_names;
    QString m_buffer;
};

} // namespace tavo::console

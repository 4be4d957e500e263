/*
 * Turns printable keystrokes into type-ahead choices over the box's item texts. Editing keys and
 * keys with Ctrl or Alt keep the base behaviour.
 */
#include "ZoneLookupBox.h"

#include <QKeyEvent>

namespace tavo::console {

ZoneLookupBox::ZoneLookupBox(QWidget* parent) : LookupBox(parent) {}

void ZoneLookupBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) {
        // Backspace and Delete start a new typed prefix.
        m_typeAhead.clear();
        LookupBox::keyPressEvent(event);
        return;
    }
    const QString text = event->text();
    if (text.isEmpty() || !text.at(0).isPrint() || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        LookupBox::keyPressEvent(event);
        return;
    }
    // The names are read again on each key, so items added or removed since the last key are
    // matched.
    QStringList names;
    names.reserve(count());
    for (int i = 0; i < count(); ++i)
        names.append(itemText(i));
    m_typeAhead.setNames(names);
    int match = -1;
    for (QChar character : text)
        match = m_typeAhead.type(character);
    // keyChanged is sent only when the choice actually moves; no match keeps the current item.
    if (match >= 0 && match != currentIndex()) {
        setCurrentIndex(match);
        emit keyChanged(key());
    }
    event->accept();
}

} // namespace tavo::console

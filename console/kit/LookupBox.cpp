/*
 * Keeps a combo box's choice as a 64-bit key stored in each item's data. m_emptyKey is the key
 * reported while no item is current, so an empty box can mean either "none" or "nothing chosen".
 */
#include "LookupBox.h"

#include <QKeyEvent>

namespace tavo::console {

LookupBox::LookupBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(false);
    setInsertPolicy(QComboBox::NoInsert);
    // Only a choice made by the user emits keyChanged here; setKey emits nothing.
    connect(this, &QComboBox::activated, this, [this](int) { emit keyChanged(key()); });
}

void LookupBox::setEntries(const QList<QPair<qint64, QString>>& entries)
{
    const qint64 chosen = key();
    // Signals stay blocked while the items are rebuilt; setKey then restores the previous key,
    // leaving the box empty but keeping that key if its entry is gone.
    const QSignalBlocker blocker(this);
    clear();
    for (const auto& [entryKey, name] : entries)
        addItem(name, entryKey);
    setKey(chosen);
}

qint64 LookupBox::key() const
{
    if (currentIndex() < 0)
        return m_emptyKey;
    return currentData().toLongLong();
}

void LookupBox::setKey(qint64 key)
{
    const int index = findData(key);
    if (index < 0) {
        m_emptyKey = key;
        setCurrentIndex(-1);
    } else {
        setCurrentIndex(index);
    }
}

void LookupBox::clearWithoutEntry(qint64 key)
{
    // The comparison comes before the overwrite, so clearing twice to the same key emits
    // keyChanged only once.
    const bool changed = this->key() != key;
    m_emptyKey = key;
    setCurrentIndex(-1);
    if (changed)
        emit keyChanged(key);
}

void LookupBox::clearToNone()
{
    clearWithoutEntry(kNone);
}

void LookupBox::reset()
{
    clearWithoutEntry(kNothingChosen);
}

void LookupBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) {
        clearToNone();
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

} // namespace tavo::console

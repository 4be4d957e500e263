#pragma once
// A lookup box (department, section, zone): a drop-down list of names, each with its key. Backspace
// and Delete clear it to "none" (key 0); reset() leaves it with nothing chosen (key -1), which search
// forms tell apart from "none".
#include <QComboBox>
#include <QList>
#include <QPair>

namespace tavo::console {

class LookupBox : public QComboBox {
    Q_OBJECT
public:
    static constexpr qint64 kNone = 0;
    static constexpr qint64 kNothingChosen = -1;

    explicit LookupBox(QWidget* parent = nullptr);

    // The entries in the order given (the shared lists come sorted by name).
    void setEntries(const QList<QPair<qint64, QString>>& entries);
    // The chosen entry's key; kNone after a clear, kNothingChosen after reset() or when nothing was chosen yet.
    qint64 key() const;
    // Chooses the entry with the key; a key without an entry leaves the box empty with that key.
    void setKey(qint64 key);
    void clearToNone();
    void reset();

signals:
    // The chosen key changed, by a choice in the list or by a clear.
    void keyChanged(qint64 key);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void clearWithoutEntry(qint64 key);

private:
    qint64 m_emptyKey = kNothingChosen;
};

} // namespace tavo::console

#pragma once
// "Delete Options": delete the current record, the listed records or all records. Without a current
// record only "Delete All Records." can be chosen. Tests answer it like a message box, through
// setNextChoice, while MessageBox is in test mode.
#include <QDialog>

class QRadioButton;

namespace tavo::console {

enum class DeleteChoice { Cancel = 0, Current = 1, Listed = 2, All = 3 };

class DeleteOptionsDialog : public QDialog {
    Q_OBJECT
public:
    DeleteOptionsDialog(bool hasCurrentRecord, QWidget* parent = nullptr);

    DeleteChoice choice() const;

    // Shows the dialog modally and gives the choice (Cancel when closed otherwise).
    static DeleteChoice ask(bool hasCurrentRecord, QWidget* parent);
    // Test seam: the answer of the next ask() in test mode (Cancel when none is queued).
    static void setNextChoice(DeleteChoice choice);

    QRadioButton* currentButton() const { return m_current; }
    QRadioButton* listedButton() const { return m_listed; }
    QRadioButton* allButton() const { return m_all; }

private:
    QRadioButton* m_current;
    QRadioButton* m_listed;
    QRadioButton* m_all;
};

} // namespace tavo::console

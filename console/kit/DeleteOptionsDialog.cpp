/*
 * Offers three radio choices in a modal dialog and turns the accepted one into a DeleteChoice.
 * ask() is the entry point. Outside MessageBox test mode it builds and runs the dialog, then reads
 * choice(). In test mode it shows nothing and answers from a process-wide queue filled by
 * setNextChoice, applying the same restriction that the disabled buttons impose.
 */
#include "DeleteOptionsDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QQueue>
#include <QRadioButton>
#include <QVBoxLayout>

#include "MessageBox.h"

namespace tavo::console {
namespace {

// A function-local static is created on first use and shared by every ask() in the process, which
// consumes its answers first in, first out.
QQueue<DeleteChoice>& nextChoices()
{
    static QQueue<DeleteChoice> queue;
    return queue;
}

} // namespace

DeleteOptionsDialog::DeleteOptionsDialog(bool hasCurrentRecord, QWidget* parent)
    : QDialog(parent),
      m_current(new QRadioButton(QStringLiteral("Delete Current Record."))),
      m_listed(new QRadioButton(QStringLiteral("Delete Listed Records."))),
      m_all(new QRadioButton(QStringLiteral("Delete All Records.")))
{
    setObjectName(QStringLiteral("frmDeleteOptions"));
    setWindowTitle(QStringLiteral("Delete Options"));
    m_current->setObjectName(QStringLiteral("rbtnCurrent"));
    m_listed->setObjectName(QStringLiteral("rbtnListed"));
    m_all->setObjectName(QStringLiteral("rbtnAll"));

    auto* buttons = new QDialogButtonBox;
    QPushButton* remove = buttons->addButton(QStringLiteral("Delete"), QDialogButtonBox::AcceptRole);
    remove->setObjectName(QStringLiteral("btnDelete"));
    remove->setDefault(true);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Please select : ")));
    layout->addWidget(m_current);
    layout->addWidget(m_listed);
    layout->addWidget(m_all);
    layout->addWidget(buttons);

    // Without a current record the first two choices are disabled and "all" is preselected, so
    // Delete can only yield All.
    m_current->setEnabled(hasCurrentRecord);
    m_listed->setEnabled(hasCurrentRecord);
    (hasCurrentRecord ? m_current : m_all)->setChecked(true);
}

DeleteChoice DeleteOptionsDialog::choice() const
{
    // Any close other than Delete (Cancel, Escape, the close box) gives Cancel.
    if (result() != QDialog::Accepted)
        return DeleteChoice::Cancel;
    if (m_current->isChecked())
        return DeleteChoice::Current;
    if (m_listed->isChecked())
        return DeleteChoice::Listed;
    return DeleteChoice::All;
}

DeleteChoice DeleteOptionsDialog::ask(bool hasCurrentRecord, QWidget* parent)
{
    if (MessageBox::testMode()) {
        // Two setNextChoice(All) calls followed by three asks give All, All, then Cancel from the
        // empty queue.
        const DeleteChoice wanted = nextChoices().isEmpty() ? DeleteChoice::Cancel : nextChoices().dequeue();
        // A choice the dialog would not offer is answered as the dialog would: it cannot be made.
        if (!hasCurrentRecord && (wanted == DeleteChoice::Current || wanted == DeleteChoice::Listed))
            return DeleteChoice::Cancel;
        return wanted;
    }
    DeleteOptionsDialog dialog(hasCurrentRecord, parent);
    // exec blocks until the dialog closes; choice() then reads its result and radio buttons.
    dialog.exec();
    return dialog.choice();
}

void DeleteOptionsDialog::setNextChoice(DeleteChoice choice)
{
    nextChoices().enqueue(choice);
}

} // namespace tavo::console

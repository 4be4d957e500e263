/*
 * Builds a form of three masked password boxes with OK and Cancel buttons. OK runs
 * PasswordChange's checks on the three texts. If a check fails, it shows the problem and focuses
 * that box; otherwise it stores the new password and reports the result.
 */
#include "ChangePasswordWindow.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

#include "ConsoleContext.h"
#include "MessageBox.h"

namespace tavo::console {

ChangePasswordWindow::ChangePasswordWindow(ConsoleContext& context, QWidget* parent)
    : QDialog(parent), m_change(context.storage())
{
    setObjectName(QStringLiteral("frmChangePassword"));
    setWindowTitle(QStringLiteral("Change Password"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* form = new QFormLayout(this);
    const char* names[] = {"edtOld", "edtNew1", "edtNew2"};
    const char* captions[] = {"Old Password :", "New Password :", "Re-Type Password :"};
    // The loop index is each box's index in m_boxes, which both box() and a failed check's field
    // use. The order old, new, re-typed must therefore match PasswordChange::Field.
    for (int i = 0; i < 3; ++i) {
        m_boxes[i] = new QLineEdit;
        m_boxes[i]->setObjectName(QString::fromLatin1(names[i]));
        m_boxes[i]->setEchoMode(QLineEdit::Password);
        m_boxes[i]->setMaxLength(10);
        form->addRow(QString::fromLatin1(captions[i]), m_boxes[i]);
    }
    auto* buttons = new QDialogButtonBox;
    m_ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    m_ok->setObjectName(QStringLiteral("btnOK"));
    m_ok->setDefault(true);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("btnCancel"));
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &ChangePasswordWindow::btnOKClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void ChangePasswordWindow::btnOKClick()
{
    if (auto problem = m_change.Validation(m_boxes[0]->text(), m_boxes[1]->text(), m_boxes[2]->text())) {
        MessageBox::error(this, problem->message);
        m_boxes[problem->field]->setFocus();
        return;
    }
    // The wait cursor covers only the store call and is restored before any message box appears.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto failed = m_change.store(m_boxes[1]->text());
    QApplication::restoreOverrideCursor();
    // A returned message means the store failed; the dialog stays open with the typed values.
    if (failed) {
        MessageBox::error(this, *failed);
        return;
    }
    MessageBox::information(this, QStringLiteral("Password has been changed."));
    accept();
}

} // namespace tavo::console

#pragma once
// "Change Password": old, new and re-typed password (at most 10 characters each). OK changes the
// stored hash and closes; Cancel closes and changes nothing.
#include <QDialog>

#include "PasswordRules.h"

class QLineEdit;
class QPushButton;

namespace tavo::console {

class ConsoleContext;

class ChangePasswordWindow : public QDialog {
    Q_OBJECT
public:
    ChangePasswordWindow(ConsoleContext& context, QWidget* parent = nullptr);

    QLineEdit* box(PasswordChange::Field field) const { return m_boxes[field]; }
    QPushButton* okButton() const { return m_ok; }

private:
    void btnOKClick();

    PasswordChange m_change;
    QLineEdit* m_boxes[3];
    QPushButton* m_ok;
};

} // namespace tavo::console

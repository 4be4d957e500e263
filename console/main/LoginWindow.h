#pragma once
// "Login": the one console password, asked before the main window is shown. Accepted means LoginDone;
// Cancel (or Escape) means the program ends.
#include <QDialog>

#include "PasswordRules.h"

class QLineEdit;
class QPushButton;

namespace tavo::console {

class LoginWindow : public QDialog {
    Q_OBJECT
public:
    explicit LoginWindow(Storage& storage, QWidget* parent = nullptr);

    QLineEdit* passwordBox() const { return m_password; }
    QPushButton* loginButton() const { return m_login; }
    QPushButton* cancelButton() const { return m_cancel; }

private:
    void btnLoginClick();

    LoginCheck m_check;
    QLineEdit* m_password;
    QPushButton* m_login;
    QPushButton* m_cancel;
};

} // namespace tavo::console

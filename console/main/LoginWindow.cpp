/*
 * Builds the frameless, always-on-top password dialog shown before the main window and checks the
 * entered password through m_check, which is built on the program's storage. The dialog accepts
 * only when the check returns no refusal text. Cancel rejects it, and runConsole then ends the
 * program with kExitOk.
 */
#include "LoginWindow.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ConsoleTitles.h"
#include "MessageBox.h"

namespace tavo::console {

LoginWindow::LoginWindow(Storage& storage, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_check(storage),
      m_password(new QLineEdit),
      m_login(new QPushButton(QStringLiteral("Login"))),
      m_cancel(new QPushButton(QStringLiteral("Cancel")))
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("Login"));
    setModal(true);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("QDialog#frmLogin { border: 1px solid #4a5f7a; background: #f4f6f9; }"
                                 "QLabel#lblTitle { font-size: 16pt; font-weight: bold; color: #1f3a5f; }"));

    auto* title = new QLabel(QString::fromLatin1(kProductTitle));
    title->setObjectName(QStringLiteral("lblTitle"));
    title->setAlignment(Qt::AlignCenter);
    auto* build = new QLabel(QString::fromLatin1(kBuildText));
    build->setObjectName(QStringLiteral("lblBuild"));
    build->setAlignment(Qt::AlignRight);

    m_password->setObjectName(QStringLiteral("edtPassword"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    m_login->setObjectName(QStringLiteral("btnLogin"));
    // Login is the default button, so Enter in the password box logs in; Cancel is kept from
    // becoming the default.
    m_login->setDefault(true);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    m_cancel->setAutoDefault(false);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(24, 18, 24, 18);
    layout->setVerticalSpacing(12);
    layout->addWidget(title, 0, 0, 1, 3);
    auto* prompt = new QLabel(QStringLiteral("Password :"));
    prompt->setBuddy(m_password);
    layout->addWidget(prompt, 1, 0);
    layout->addWidget(m_password, 1, 1, 1, 2);
    layout->addWidget(build, 2, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_login);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons, 3, 0, 1, 3);
    setFixedWidth(360);

    connect(m_login, &QPushButton::clicked, this, &LoginWindow::btnLoginClick);
    // Cancel rejects at once without asking a question.
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_password->setFocus();
}

void LoginWindow::btnLoginClick()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // LoginUser returns a refusal text, or nothing when the password is accepted; the check blocks
    // the window thread, so a wait cursor covers it.
    const auto refused = m_check.LoginUser(m_password->text());
    QApplication::restoreOverrideCursor();
    // On refusal the dialog stays open with the password selected, so the next keystrokes replace
    // it.
    if (refused) {
        MessageBox::error(this, *refused);
        m_password->setFocus();
        m_password->selectAll();
        return;
    }
    accept();
}

} // namespace tavo::console

/*
 * Builds the database settings dialog and ties its buttons to DatabaseSetup. The constructor fills
 * the four boxes from the presets, then from the stored values. Test and OK check the boxes, then
 * run DatabaseSetup::ConnectToDB through an ExclusiveTask whose busy state disables both buttons
 * until the result arrives. OK saves before trying the connection and accepts only when the
 * connection works. Cancel, Escape and the title bar's close treat m_continue differently, and
 * runAtStart returns that flag once the start-up dialog ends.
 */
#include "DatabaseSetupWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include "ConsoleContext.h"
#include "MessageBox.h"

namespace tavo::console {
namespace {

// This prefix goes before the driver's message in both failure boxes.
const QString kUnableToConnect = QStringLiteral("Unable to connect to Database! \n\r");

} // namespace

DatabaseSetupWindow::DatabaseSetupWindow(SettingsStore& store, Mode mode, QWidget* parent)
    : QDialog(parent),
      m_setup(store),
      m_mode(mode),
      m_test(new QPushButton(QStringLiteral("Test Connection"))),
      m_ok(new QPushButton(QStringLiteral("OK"))),
      m_cancel(new QPushButton(QStringLiteral("Cancel")))
{
    setObjectName(QStringLiteral("frmInitialize"));
    setWindowTitle(QStringLiteral("Vlelor Meru v1.0.0 - Database Setting"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* form = new QFormLayout(this);
    // Box i belongs to the DatabaseSetup::Field of value i, so the names, the captions and the
    // Field enum must stay in the same order.
    const char* names[] = {"edtServerIP", "edtDBName", "edtDBUsername", "edtDBPassword"};
    const char* captions[] = {"Database Server :", "Database Name :", "Database Username :", "Database Password :"};
    for (int i = 0; i < 4; ++i) {
        m_boxes[i] = new QLineEdit;
        m_boxes[i]->setObjectName(QString::fromLatin1(names[i]));
        m_boxes[i]->setMinimumWidth(220);
        form->addRow(QString::fromLatin1(captions[i]), m_boxes[i]);
    }
    m_boxes[DatabaseSetup::Password]->setEchoMode(QLineEdit::Password);
    m_test->setObjectName(QStringLiteral("btnTest"));
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    m_ok->setObjectName(QStringLiteral("btnOK"));
    m_test->setAutoDefault(false);
    m_cancel->setAutoDefault(false);
    // Only OK is a default button, so Enter in any box presses OK rather than Test or Cancel.
    m_ok->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_test);
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_ok);
    form->addRow(buttons);
    form->setSizeConstraint(QLayout::SetFixedSize);

    // The presets first: they stay when the stored values cannot be read.
    const DbSettings presets = m_setup.presets();
    m_boxes[DatabaseSetup::Server]->setText(presets.server);
    m_boxes[DatabaseSetup::Name]->setText(presets.name);
    m_boxes[DatabaseSetup::User]->setText(presets.user);
    // The port has no box; it is kept here and written back into every DbSettings that the boxes
    // produce.
    m_port = presets.port;
    // This call sets all four boxes, the password included, together with the port.
    RetrieveDBSetting();

    connect(m_test, &QPushButton::clicked, this, &DatabaseSetupWindow::btnTestClick);
    connect(m_ok, &QPushButton::clicked, this, &DatabaseSetupWindow::btnOKClick);
    connect(m_cancel, &QPushButton::clicked, this, &DatabaseSetupWindow::btnCancelClick);
    // Both buttons stay disabled while an attempt runs, so a second attempt cannot be started from
    // them.
    connect(&m_task, &ExclusiveTask::busyChanged, this, [this](bool running) {
        m_test->setEnabled(!running);
        m_ok->setEnabled(!running);
    });
}

DatabaseSetupWindow::DatabaseSetupWindow(ConsoleContext& context, QWidget* parent)
    : DatabaseSetupWindow(context.settings(), Mode::Menu, parent)
{
}

void DatabaseSetupWindow::RetrieveDBSetting()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const DbSettings stored = m_setup.RetrieveDBSetting();
    m_boxes[DatabaseSetup::Server]->setText(stored.server);
    m_boxes[DatabaseSetup::Name]->setText(stored.name);
    m_boxes[DatabaseSetup::User]->setText(stored.user);
    m_boxes[DatabaseSetup::Password]->setText(stored.password);
    m_port = stored.port;
    QApplication::restoreOverrideCursor();
}

DbSettings DatabaseSetupWindow::boxes() const
{
    return DbSettings{m_boxes[DatabaseSetup::Server]->text(), m_boxes[DatabaseSetup::Name]->text(), m_boxes[DatabaseSetup::User]->text(),
                      m_boxes[DatabaseSetup::Password]->text(), m_port};
}

bool DatabaseSetupWindow::validated()
{
    if (auto problem = DatabaseSetup::Validation(boxes())) {
        MessageBox::error(this, problem->message);
        // The field is a Field enum value, used directly as the index into m_boxes.
        m_boxes[problem->field]->setFocus();
        return false;
    }
    return true;
}

void DatabaseSetupWindow::tryConnection(std::function<void(std::optional<QString>)> done)
{
    // The values are copied before the task starts, so the pool thread never reads the widgets and
    // later edits do not change the attempt.
    const DbSettings settings = boxes();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_task.start<std::optional<QString>>([settings] { return DatabaseSetup::ConnectToDB(settings); },
                                         [done = std::move(done)](std::optional<QString> failure) {
                                             // The wait cursor set before the start is restored
                                             // when the result comes back, before done runs.
                                             QApplication::restoreOverrideCursor();
                                             done(std::move(failure));
                                         });
}

void DatabaseSetupWindow::btnTestClick()
{
    if (!validated())
        return;
    tryConnection([this](std::optional<QString> failure) {
        if (failure)
            MessageBox::error(this, kUnableToConnect + *failure);
        else
            MessageBox::information(this, QStringLiteral("Test Connection Successed!"));
    });
}

void DatabaseSetupWindow::btnOKClick()
{
    // Pressing OK marks the start as allowed to go on, whatever happens below; only a confirmed
    // Cancel clears the flag.
    m_continue = true;
    if (!validated())
        return;
    // The values are saved before the connection test, so settings that fail to connect stay
    // stored and the dialog stays open.
    if (auto failed = m_setup.store(boxes())) {
        MessageBox::error(this, QStringLiteral("Setup Failed.\n\r") + *failed);
        return;
    }
    MessageBox::information(this, QStringLiteral("Setup is completed !"));
    tryConnection([this](std::optional<QString> failure) {
        if (failure) {
            MessageBox::error(this, kUnableToConnect + *failure);
            return;
        }
        // The dialog accepts only after a successful connection; in start-up mode runAtStart then
        // returns m_continue, which is true at this point.
        accept();
    });
}

void DatabaseSetupWindow::btnCancelClick()
{
    // Declining the question leaves the dialog open and m_continue unchanged.
    if (!MessageBox::confirm(this, QStringLiteral("Are you sure you want to exit ?")))
        return;
    m_continue = false;
    // QDialog::reject is called directly because this class's own reject would ask the question
    // again.
    QDialog::reject();
}

void DatabaseSetupWindow::reject()
{
    // Escape is the Cancel button.
    btnCancelClick();
}

void DatabaseSetupWindow::closeEvent(QCloseEvent* event)
{
    // The title bar's close button: no setting changes, the decision stays as it is.
    event->accept();
    // m_continue is untouched, so at start-up runAtStart lets the program go on; runConsole then
    // loads the settings and, if they still fail, exits with kExitNoSettings.
    QDialog::done(QDialog::Rejected);
}

bool DatabaseSetupWindow::runAtStart(SettingsStore& store)
{
    // Stored settings that already connect skip the dialog entirely.
    if (DatabaseSetup(store).storedSettingsWork())
        return true;
    DatabaseSetupWindow window(store, Mode::StartUp);
    // The result of exec is ignored; the outcome is read from m_continue.
    window.exec();
    return window.continueStart();
}

} // namespace tavo::console

/*
 * Builds the backup-and-restore dialog around a BackupRestoreModel and supplies the model's
 * actions. With a ConsoleContext, actionsOf() routes logging, the service state and the service
 * commands to the program, and the dump choice to a list dialog; the second constructor takes
 * ready-made actions. build() lays out two identical folder groups, passes each button's folder
 * text to the model, and follows busyChanged to disable both buttons and show a busy cursor. While
 * a command runs the dialog refuses to close, and its destructor waits for pool threads before the
 * model is destroyed.
 */
#include "BackupRestoreWindow.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ConsoleContext.h"
#include "Database.h"
#include "ServiceController.h"
#include "Storage.h"

#include <QThreadPool>

namespace tavo::console {
namespace {

// The lambdas capture the context by reference and the window pointer, so the actions stay usable
// only while both live. The window owns the model that holds them.
BackupActions actionsOf(ConsoleContext& context, QWidget* window)
{
    BackupActions actions;
    actions.sysLog = [&context](const QString& line) { context.writeSysLog(line); };
    actions.serviceRunning = [&context] { return context.serviceRunning(); };
    // The "Services Control" window runs the stop and the start on a thread of its own and shows their
    // steps; without a main window (tests) the controller runs them alone.
    auto serviceCommand = [&context, window](ServiceMode mode) {
        // A value from runServiceCommand is the outcome produced by the host's window. An empty
        // result falls through to the controller.
        if (const auto done = context.host().runServiceCommand(mode, window))
            return *done;
        ServiceController* service = context.service();
        // With no controller at all the command counts as succeeded, so a restore goes ahead with
        // no service to stop.
        return service == nullptr || service->StartService(mode);
    };
    actions.stopService = [serviceCommand] { return serviceCommand(ServiceMode::Stop); };
    actions.startService = [serviceCommand] { return serviceCommand(ServiceMode::Start); };
    actions.chooseDump = [window](const QStringList& names) {
        bool ok = false;
        // The list cannot be edited and preselects index 0, the first name given. Cancel leaves ok
        // false and yields an empty string, which restore() treats as declining.
        const QString chosen = QInputDialog::getItem(window, QStringLiteral("Restore Database"),
                                                     QStringLiteral("Backup to restore :"), names, 0, false, &ok);
        return ok ? chosen : QString();
    };
    return actions;
}

} // namespace

BackupRestoreWindow::BackupRestoreWindow(ConsoleContext& context, QWidget* parent)
    : QDialog(parent), m_model(context.storage().database().settings(), actionsOf(context, this), this)
{
    build();
}

BackupRestoreWindow::BackupRestoreWindow(const DbSettings& settings, BackupActions actions, QWidget* parent)
    : QDialog(parent), m_model(settings, std::move(actions), this)
{
    build();
}

void BackupRestoreWindow::build()
{
    setWindowTitle(QStringLiteral("Backup and Restore Database"));
    auto* layout = new QVBoxLayout(this);
    // Makes one framed group: a label, the folder box and a browse button on the first row, and
    // the action button right-aligned below. The new box and button are written back through the
    // reference parameters, which sets the members.
    auto group = [this, layout](const QString& title, const QString& buttonText, QLineEdit*& path, QPushButton*& button,
                                const QString& browseTitle) {
        auto* box = new QGroupBox(title, this);
        auto* grid = new QGridLayout(box);
        path = new QLineEdit(box);
        path->setMinimumWidth(320);
        auto* browseButton = new QPushButton(QStringLiteral("..."), box);
        browseButton->setFixedWidth(32);
        button = new QPushButton(buttonText, box);
        grid->addWidget(new QLabel(QStringLiteral("Directory :"), box), 0, 0);
        grid->addWidget(path, 0, 1);
        grid->addWidget(browseButton, 0, 2);
        grid->addWidget(button, 1, 1, 1, 2, Qt::AlignRight);
        layout->addWidget(box);
        QLineEdit* target = path;
        connect(browseButton, &QPushButton::clicked, this, [this, target, browseTitle] { browse(target, browseTitle); });
    };
    group(QStringLiteral(" Backup Database "), QStringLiteral("Backup"), m_backupPath, m_backup,
          QStringLiteral("Database backup folder"));
    group(QStringLiteral(" Restore Database "), QStringLiteral("Restore"), m_restorePath, m_restore,
          QStringLiteral("Database restore folder"));
    // The folder text is read when the button is clicked, so typed and browsed folders are treated
    // alike.
    connect(m_backup, &QPushButton::clicked, this, [this] { m_model.backup(m_backupPath->text()); });
    connect(m_restore, &QPushButton::clicked, this, [this] { m_model.restore(m_restorePath->text()); });
    // Both buttons follow the model's busy flag, so neither command can be clicked while a
    // background task runs. The model also ignores calls while busy.
    connect(&m_model, &BackupRestoreModel::busyChanged, this, [this](bool busy) {
        m_backup->setEnabled(!busy);
        m_restore->setEnabled(!busy);
        if (busy)
            setCursor(Qt::BusyCursor);
        else
            unsetCursor();
    });
}

void BackupRestoreWindow::browse(QLineEdit* box, const QString& title)
{
    // The box's current text is the dialog's starting folder. Cancel returns an empty string and
    // leaves the box unchanged.
    const QString folder = QFileDialog::getExistingDirectory(this, title, box->text());
    if (!folder.isEmpty())
        box->setText(folder);
}

void BackupRestoreWindow::reject()
{
    // A running backup or restore finishes first.
    if (!m_model.busy())
        QDialog::reject();
}

BackupRestoreWindow::~BackupRestoreWindow()
{
    // A read or dump still running ends before the window's model goes.
    QThreadPool::globalInstance()->waitForDone();
}

} // namespace tavo::console

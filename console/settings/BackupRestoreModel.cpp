/*
 * Runs the backup and restore commands for the dialog. Each command checks its input on the window
 * thread, marks the model busy, hands the dump tool to runInBackground and reports through
 * finished() in the callback. Restore uses two background steps: the chosen dump is checked first,
 * then restoreChecked() stops a running service, loads the dump and starts the service again. A
 * call made while busy returns at once; otherwise done() follows each refusal, each cancel and
 * each finish.
 */
#include "BackupRestoreModel.h"

#include <QDir>

#include "BackgroundTask.h"
#include "BackupRestore.h"
#include "MessageBox.h"

namespace tavo::console {
namespace {

// Lets a background task return a plain QString: empty on success, the error's message otherwise.
QString errorText(const fp::Status& status)
{
    return status ? QString() : QString::fromStdString(status.error().message);
}

} // namespace

BackupRestoreModel::BackupRestoreModel(DbSettings settings, BackupActions actions, QWidget* dialogParent)
    : m_settings(std::move(settings)), m_actions(std::move(actions)), m_parent(dialogParent)
{
}

void BackupRestoreModel::setBusy(bool busy)
{
    // The flag is stored before the signal, so slots that call busy() see the new value.
    m_busy = busy;
    emit busyChanged(busy);
}

void BackupRestoreModel::finished(const QString& error, const QString& information)
{
    // At most one box is shown, and an error takes precedence over information. Busy is cleared
    // before done(), so a listener that starts another command is not refused.
    if (!error.isEmpty())
        MessageBox::error(m_parent, error);
    else if (!information.isEmpty())
        MessageBox::information(m_parent, information);
    setBusy(false);
    emit done();
}

void BackupRestoreModel::backup(const QString& folder)
{
    if (m_busy)
        return;
    // trimmed() catches a folder of only spaces, and exists() catches a path that is not there. No
    // busy state was set, so only done() follows.
    if (folder.trimmed().isEmpty() || !QDir(folder).exists()) {
        MessageBox::error(m_parent, QStringLiteral("Please choose an existing backup folder!"));
        emit done();
        return;
    }
    setBusy(true);
    // The settings are copied by value into the task, so the worker thread does not read the
    // model's member.
    const DbSettings settings = m_settings;
    runInBackground<fp::Result<QString>>(
        this, [settings, folder] { return admin::backupDatabase(settings, folder); },
        [this](fp::Result<QString> written) {
            // A failed backup is written to the system log as well as shown. A success shows the
            // written path with native separators.
            if (!written) {
                const QString message = QString::fromStdString(written.error().message);
                m_actions.sysLog(QStringLiteral("Backup Database Failed. Error:") + message);
                finished(QStringLiteral("Backup Database Failed\n\rError : ") + message, {});
                return;
            }
            finished({}, QStringLiteral("The database has been backed up to\r\n") + QDir::toNativeSeparators(*written));
        });
}

void BackupRestoreModel::restore(const QString& folder)
{
    if (m_busy)
        return;
    // The folder is searched before the blank test. A blank folder and a folder without dumps give
    // the same message.
    const QList<QFileInfo> dumps = admin::findBackups(folder);
    if (folder.trimmed().isEmpty() || dumps.isEmpty()) {
        MessageBox::error(m_parent, QStringLiteral("No database backup found in the restore folder!"));
        emit done();
        return;
    }
    if (!MessageBox::confirm(m_parent, QStringLiteral("Restoring replaces every record of the database with those of "
                                                      "the backup.\r\nDo you want to restore the database ?"))) {
        emit done();
        return;
    }
    QStringList names;
    for (const QFileInfo& dump : dumps)
        names << dump.fileName();
    const QString chosen = m_actions.chooseDump(names);
    if (chosen.isEmpty()) {
        emit done();
        return;
    }
    // The operator picks a bare file name, so it is joined back to the folder to give the path
    // used for both the check and the load.
    const QString path = QDir(folder).absoluteFilePath(chosen);
    setBusy(true);
    // The file is read whole before anything is stopped or changed.
    runInBackground<QString>(
        this, [path] { return errorText(admin::checkBackup(path)); },
        [this, path](QString problem) { restoreChecked(path, problem); });
}

void BackupRestoreModel::restoreChecked(const QString& path, const QString& problem)
{
    // A dump that fails the check stops here, before the service is touched, so nothing has
    // changed.
    if (!problem.isEmpty()) {
        finished(QStringLiteral("Restore Database Failed\n\rError : ") + problem, {});
        return;
    }
    // Remembered so that only a service that was running is started again in the callback below.
    m_restartAfterRestore = m_actions.serviceRunning();
    if (m_restartAfterRestore && !m_actions.stopService()) {
        // The dump is loaded only into a database that no running service reads.
        const QString error = QStringLiteral("the identification service could not be stopped");
        m_actions.sysLog(QStringLiteral("Restore Database Failed. File:") + path + QStringLiteral(" Error:") + error);
        finished(QStringLiteral("Restore Database Failed\n\rError : ") + error, {});
        return;
    }
    const DbSettings settings = m_settings;
    runInBackground<QString>(
        this, [settings, path] { return errorText(admin::restoreDatabase(settings, path)); },
        [this, path](QString error) {
            // The service is started again before the result is examined, so it comes back whether
            // the load succeeded or failed.
            if (m_restartAfterRestore)
                m_actions.startService();
            if (!error.isEmpty()) {
                m_actions.sysLog(QStringLiteral("Restore Database Failed. File:") + path + QStringLiteral(" Error:") + error);
                finished(QStringLiteral("Restore Database Failed\n\rError : ") + error, {});
                return;
            }
            finished({}, QStringLiteral("The database has been restored from\r\n") + QDir::toNativeSeparators(path));
        });
}

} // namespace tavo::console

#pragma once
// What "Backup and Restore Database" does, without widgets. Backup writes one compressed dump into
// the chosen folder and says where. Restore asks, offers the dumps of the chosen folder newest
// first, refuses a dump that cannot be read before anything changes, stops a running service (a
// service that does not stop leaves the database untouched), loads the dump and starts the service
// again (which reloads its cache). The dump tools run off the
// window thread; done() tells when a command has finished.
#include <QFileInfo>
#include <QObject>
#include <QStringList>

#include <functional>

#include "DbSettings.h"

class QWidget;

namespace tavo::console {

struct BackupActions {
    std::function<void(const QString&)> sysLog;
    std::function<bool()> serviceRunning;
    // Stop and start of the identification service; false when the command failed.
    std::function<bool()> stopService;
    std::function<bool()> startService;
    // Picks one of the dumps (file names, newest first); empty when the operator declines.
    std::function<QString(const QStringList&)> chooseDump;
};

class BackupRestoreModel : public QObject {
    Q_OBJECT
public:
    BackupRestoreModel(DbSettings settings, BackupActions actions, QWidget* dialogParent = nullptr);

    bool busy() const { return m_busy; }
    void backup(const QString& folder);
    void restore(const QString& folder);

signals:
    void busyChanged(bool busy);
    void done();

private:
    void setBusy(bool busy);
    void restoreChecked(const QString& path, const QString& problem);
    void finished(const QString& error, const QString& information);

    DbSettings m_settings;
    BackupActions m_actions;
    QWidget* m_parent;
    bool m_busy = false;
    bool m_restartAfterRestore = false;
};

} // namespace tavo::console

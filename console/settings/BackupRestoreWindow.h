#pragma once
// "Backup and Restore Database": a backup folder with its "Backup" button and a restore folder with
// its "Restore" button; the buttons are disabled while a command runs.
#include <QDialog>

#include "BackupRestoreModel.h"

class QLineEdit;
class QPushButton;

namespace tavo::console {

class ConsoleContext;

class BackupRestoreWindow : public QDialog {
    Q_OBJECT
public:
    ~BackupRestoreWindow() override;
    BackupRestoreWindow(ConsoleContext& context, QWidget* parent = nullptr);
    BackupRestoreWindow(const DbSettings& settings, BackupActions actions, QWidget* parent = nullptr);

    BackupRestoreModel& model() { return m_model; }
    QLineEdit* backupPath() const { return m_backupPath; }
    QLineEdit* restorePath() const { return m_restorePath; }
    QPushButton* backupButton() const { return m_backup; }
    QPushButton* restoreButton() const { return m_restore; }

public slots:
    void reject() override;

private:
    void build();
    void browse(QLineEdit* box, const QString& title);

    BackupRestoreModel m_model;
    QLineEdit* m_backupPath = nullptr;
    QLineEdit* m_restorePath = nullptr;
    QPushButton* m_backup = nullptr;
    QPushButton* m_restore = nullptr;
};

} // namespace tavo::console

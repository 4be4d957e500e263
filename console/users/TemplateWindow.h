#pragma once
// "User Fingerprint Template Management" for one user: the templates by finger slot, the checking
// mode, the progress of the duplicate check, and Enroll New, Replace, Import ISO, Delete and Exit.
#include <QDialog>

#include "TemplateWindowModel.h"

class QAction;
class QLabel;
class QProgressBar;
class QTableView;

namespace tavo::console {

class ConsoleContext;
class RowTableModel;

class TemplateWindow : public QDialog {
    Q_OBJECT
public:
    TemplateWindow(ConsoleContext& context, const QString& userId, QWidget* parent = nullptr);
    ~TemplateWindow() override;

    TemplateWindowModel& model() { return m_model; }
    QTableView* grid() const { return m_grid; }
    QLabel* modeLabel() const { return m_mode; }
    QLabel* totalLabel() const { return m_total; }
    QProgressBar* progressBar() const { return m_bar; }
    QAction* enrollAction() const { return m_enroll; }
    QAction* replaceAction() const { return m_replace; }
    QAction* deleteAction() const { return m_delete; }
    QAction* importAction() const { return m_import; }

    void deleteCurrent();
    void importIsoFile(const QString& path);

    // The duplicate check the console's windows share (its gallery is built once per program).
    static DuplicateFingerCheck& sharedCheck(Storage& storage);
    // Drops it (before the storage it reads goes away).
    static void forgetSharedCheck();

public slots:
    void reject() override;

private:
    void showRows();
    void enableCommands();
    int currentRow() const;

    TemplateWindowModel m_model;
    RowTableModel* m_rows;
    QTableView* m_grid;
    QLabel* m_total;
    QLabel* m_mode;
    QLabel* m_progressLabel;
    QLabel* m_status;
    QProgressBar* m_bar;
    QAction* m_enroll;
    QAction* m_replace;
    QAction* m_delete;
    QAction* m_import;
    QAction* m_exit;
};

} // namespace tavo::console

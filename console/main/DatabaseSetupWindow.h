#pragma once
// The database setup window, at program start (start-up mode: shown only when the stored settings do
// not connect) and from the menu (menu mode: the running program keeps its connection; the stored
// values count from the next start). "Test Connection" and "OK" try the boxes' values on a connection
// of the window's own, off the window thread.
#include <QDialog>

#include "BackgroundTask.h"
#include "DatabaseSetup.h"

class QLineEdit;
class QPushButton;

namespace tavo::console {

class ConsoleContext;

class DatabaseSetupWindow : public QDialog {
    Q_OBJECT
public:
    enum class Mode { StartUp, Menu };

    DatabaseSetupWindow(SettingsStore& store, Mode mode, QWidget* parent = nullptr);
    // Menu mode, as the main window's command opens it.
    DatabaseSetupWindow(ConsoleContext& context, QWidget* parent = nullptr);

    // The decision the program start reads: false once Cancel was confirmed.
    bool continueStart() const { return m_continue; }
    bool busy() const { return m_task.busy(); }

    QLineEdit* box(DatabaseSetup::Field field) const { return m_boxes[field]; }
    QPushButton* testButton() const { return m_test; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

    // Start-up mode: true when the program may go on (the stored settings connect, or the operator
    // stored settings that do).
    static bool runAtStart(SettingsStore& store);

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void RetrieveDBSetting();
    DbSettings boxes() const;
    bool validated();
    void btnTestClick();
    void btnOKClick();
    void btnCancelClick();
    void tryConnection(std::function<void(std::optional<QString>)> done);

    DatabaseSetup m_setup;
    Mode m_mode;
    bool m_continue = true;
    int m_port = 3306;
    ExclusiveTask m_task;
    QLineEdit* m_boxes[4];
    QPushButton* m_test;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

} // namespace tavo::console

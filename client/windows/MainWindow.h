#pragma once
// The station's main window (`TfrmMain`): menu and tool bar, the verification and enrollment
// screens under them, and the status bar with the connection, the running time and the engine version.
#include <QMainWindow>

#include "ClientController.h"
#include "EngineVersionWatch.h"

class QAction;
class QLabel;
class QStackedWidget;
class QTimer;

namespace tavo::client {

class EnrollPanel;
class VerifyPanel;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(ClientController& controller, QWidget* parent = nullptr);

    // `FormShow`'s work, once the window is on screen.
    void startWork();
    // "Server Setting": the dialog, modally; then verification when the server answers.
    void mnSettingClick();
    void mnAboutClick();

    VerifyPanel* verifyPanel() const { return m_verify; }
    EnrollPanel* enrollPanel() const { return m_enroll; }
    QLabel* statusPanel(int index) const { return m_panels[index]; }

    QAction* mnSetting;
    QAction* mnRegister;
    QAction* mnVerify;
    QAction* mnAbout;
    QAction* mnExit;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void refreshCommands();
    void refreshStatus();
    void refreshScreen();
    void tick();

    ClientController& m_controller;
    QStackedWidget* m_screens;
    VerifyPanel* m_verify;
    EnrollPanel* m_enroll;
    QLabel* m_panels[3];
    QTimer* m_duration;
    EngineVersionWatch m_engineVersion;
    int m_busy = 0;
};

} // namespace tavo::client

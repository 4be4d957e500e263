/*
 * Builds the main window around a ClientController. Menu and tool-bar actions call the controller
 * or open dialogs. A stacked widget switches between the verify and enroll panels whenever the
 * controller reports a new screen, and three status-bar labels show the session's connection,
 * duration and engine texts. A one-second timer drives `tick`, which updates the verify panel's
 * clock and passes the time and engine version to the session. Closing the window asks for
 * confirmation first.
 */
#include "MainWindow.h"

#include "AboutDialog.h"
#include "ClientTexts.h"
#include "EngineVersion.h"
#include "EnrollPanel.h"
#include "SettingDialog.h"
#include "VerifyPanel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

namespace tavo::client {

MainWindow::MainWindow(ClientController& controller, QWidget* parent)
    : QMainWindow(parent), m_controller(controller), m_engineVersion(defaultEngineLibraryPath())
{
    setWindowTitle(QString::fromLatin1(kMainCaption));
    mnSetting = new QAction(QStringLiteral("Server Setting"), this);
    mnRegister = new QAction(QStringLiteral("Register"), this);
    mnVerify = new QAction(QStringLiteral("Verify"), this);
    mnAbout = new QAction(QStringLiteral("About"), this);
    mnExit = new QAction(QStringLiteral("Eixt"), this);
    mnSetting->setObjectName(QStringLiteral("mnSetting"));
    mnRegister->setObjectName(QStringLiteral("mnRegister"));
    mnVerify->setObjectName(QStringLiteral("mnVerify"));
    mnExit->setObjectName(QStringLiteral("mnExit"));
    QMenu* system = menuBar()->addMenu(QStringLiteral("&System"));
    system->addAction(mnSetting);
    system->addSeparator();
    system->addAction(mnRegister);
    system->addAction(mnVerify);
    system->addSeparator();
    system->addAction(mnExit);
    menuBar()->addMenu(QStringLiteral("&Help"))->addAction(mnAbout);

    QToolBar* tools = addToolBar(QStringLiteral("Commands"));
    tools->setMovable(false);
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    tools->addAction(mnSetting);
    tools->addAction(mnRegister);
    tools->addAction(mnVerify);
    tools->addSeparator();
    // The tool bar's Exit is an action of its own, separate from the menu's. Both are wired to
    // close, so both go through the confirmation in closeEvent.
    QAction* exitButton = tools->addAction(QStringLiteral("Exit"));
    exitButton->setObjectName(QStringLiteral("tBtnExit"));

    m_screens = new QStackedWidget(this);
    m_verify = new VerifyPanel(controller.verify(), m_screens);
    m_enroll = new EnrollPanel(controller.enroll(), m_screens);
    m_screens->addWidget(m_verify);
    m_screens->addWidget(m_enroll);
    setCentralWidget(m_screens);

    const int widths[] = {240, 130, 50};
    for (int i = 0; i < 3; ++i) {
        m_panels[i] = new QLabel(this);
        m_panels[i]->setMinimumWidth(widths[i]);
        // Only the third panel gets stretch 1, so it takes the spare width. The first two keep at
        // least their minimum widths of 240 and 130.
        statusBar()->addWidget(m_panels[i], i == 2 ? 1 : 0);
    }
    statusBar()->setSizeGripEnabled(false);
    // The window keeps its size: the screens are laid out for it.
    setFixedSize(649, 390);

    connect(mnSetting, &QAction::triggered, this, &MainWindow::mnSettingClick);
    connect(mnRegister, &QAction::triggered, &controller, &ClientController::mnRegisterClick);
    connect(mnVerify, &QAction::triggered, &controller, &ClientController::mnVerifyClick);
    connect(mnAbout, &QAction::triggered, this, &MainWindow::mnAboutClick);
    connect(mnExit, &QAction::triggered, this, &QWidget::close);
    connect(exitButton, &QAction::triggered, this, &QWidget::close);
    connect(&controller, &ClientController::commandsChanged, this, &MainWindow::refreshCommands);
    connect(&controller, &ClientController::screenChanged, this, &MainWindow::refreshScreen);
    // Queued, so the settings dialog opens after the controller's current call has returned rather
    // than inside it.
    connect(&controller, &ClientController::settingsWanted, this, &MainWindow::mnSettingClick, Qt::QueuedConnection);
    connect(&controller.session(), &StationSession::statusChanged, this, &MainWindow::refreshStatus);
    // Busy signals are counted. The wait cursor is pushed on the first busy and restored only when
    // the count falls back to zero, and a not-busy signal at zero is ignored. For example, busy,
    // busy, idle keeps the wait cursor, and a second idle removes it.
    connect(&controller.session(), &StationSession::busyChanged, this, [this](bool busy) {
        if (busy) {
            if (m_busy++ == 0)
                QApplication::setOverrideCursor(Qt::WaitCursor);
        } else if (m_busy > 0 && --m_busy == 0) {
            QApplication::restoreOverrideCursor();
        }
    });
    // While the enroll screen is shown, the title follows the enrollment model's caption. An empty
    // caption, or the verify screen, falls back to the main caption.
    connect(&controller.enroll(), &EnrollModel::changed, this, [this] {
        const QString caption = m_controller.enroll().caption();
        setWindowTitle(caption.isEmpty() || m_controller.screen() == ClientController::Screen::Verify
                           ? QString::fromLatin1(kMainCaption)
                           : caption);
    });
    m_duration = new QTimer(this);
    m_duration->setInterval(1000);
    connect(m_duration, &QTimer::timeout, this, &MainWindow::tick);
    m_duration->start();
    refreshCommands();
    refreshStatus();
    refreshScreen();
}

void MainWindow::startWork()
{
    m_controller.start();
}

void MainWindow::tick()
{
    const QDateTime now = QDateTime::currentDateTime();
    m_verify->showTime(now);
    // Each second the session gets the current time together with the engine version read from the
    // watch.
    m_controller.session().tick(now, m_engineVersion.GetEngineVersion());
}

void MainWindow::refreshCommands()
{
    mnRegister->setEnabled(m_controller.registerCommandEnabled());
    mnVerify->setEnabled(m_controller.verifyCommandEnabled());
}

void MainWindow::refreshStatus()
{
    const StationSession& session = m_controller.session();
    m_panels[0]->setText(session.connectionText());
    m_panels[1]->setText(session.durationText());
    m_panels[2]->setText(session.engineText());
}

void MainWindow::refreshScreen()
{
    // The cast gives both branches of the conditional the same QWidget* type.
    m_screens->setCurrentWidget(m_controller.screen() == ClientController::Screen::Verify ? static_cast<QWidget*>(m_verify)
                                                                                          : m_enroll);
    if (m_controller.screen() == ClientController::Screen::Verify)
        setWindowTitle(QString::fromLatin1(kMainCaption));
}

void MainWindow::mnSettingClick()
{
    // The dialog runs modally. Once it closes, whether accepted or cancelled, the controller is
    // told through settingsClosed.
    SettingDialog dialog(m_controller.session(), this);
    dialog.exec();
    m_controller.settingsClosed();
}

void MainWindow::mnAboutClick()
{
    AboutDialog about(this);
    about.exec();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // The confirmation returns true only for Yes, so any other answer keeps the window open.
    if (m_controller.session().prompt().show(PromptKind::Confirmation, QStringLiteral("Are you sure you want to exit ?")))
        event->accept();
    else
        event->ignore();
}

} // namespace tavo::client

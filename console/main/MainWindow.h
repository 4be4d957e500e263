#pragma once
// The console's main window: tool bar and menus that open every management window, the identified
// user, the server information and its counters, the online clients, today's transactions, the
// status and event lists and the five status-bar panels. It is one more observer of the server core:
// everything the core reports arrives through ConsoleObserver's signals, queued onto this thread.
// Database reads of its own (counts, lists) run off the window thread.
#include <QDateTime>
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include "BackgroundTask.h"
#include "ConsoleHost.h"
#include "ManagementWindows.h"
#include "ConsoleMainQueries.h"
#include "ServerObserver.h"

class QLabel;
class QMenu;
class QPlainTextEdit;
class QSystemTrayIcon;
class QTableView;
class QAction;

namespace tavo {
class ClientTracker;
}

namespace tavo::console {

class ConsoleContext;
class ConsoleObserver;
class RowTableModel;

struct MainWindowSetup {
    QString localIp;
    ClientTracker* clients = nullptr; // reloads the valid terminals with the server information
    QString connectedServer;
    QString connectedDatabase;
    QString engineVersion;
};

class MainWindow : public QMainWindow, public ConsoleHost {
    Q_OBJECT
public:
    MainWindow(ConsoleContext& context, ConsoleObserver& observer, MainWindowSetup setup, QWidget* parent = nullptr);
    ~MainWindow() override;

    // After a successful login: the start-up step in the background (server identity, server
    // information, panels 2 and 4), then the automatic service start when SYSSETTING 5 asks for it.
    void startAfterLogin();

    // ConsoleHost
    void refreshUserCount() override;
    void refreshTemplateCount() override;
    void refreshLogCount() override;
    void refreshTerminalCount() override;
    void displayServerInformation() override;
    void restartService(QWidget* parent) override;
    bool runHouseKeeping(QWidget* parent) override;
    std::optional<bool> runServiceCommand(ServiceMode mode, QWidget* parent) override;

    // DisplayServerInformation in the background; false when dropped because a run is still going.
    bool requestServerInformation();
    // The service toggle (tool button and menu item).
    void mnServiceClick();

    // Where the scanner control (ZentMain) will sit, invisible, for the one-to-one matching of the
    // terminal and station protocols: the control is handed over here once it exists.
    void hostScannerControl(QWidget* control);

    // For tests and the tray.
    QLabel* label(const QString& objectName) const;
    QAction* action(const QString& objectName) const;
    QTableView* clientGrid() const { return m_clientView; }
    QTableView* transactionGrid() const { return m_transactionView; }
    QPlainTextEdit* eventList() const { return m_eventList; }
    QPlainTextEdit* statusList() const { return m_statusList; }
    QLabel* statusPanel(int panel) const { return m_panels[panel]; }
    bool serverInformationBusy() const { return m_serverInfoTask.busy(); }
    // True once the start-up step has handed its results to the window.
    bool startupDone() const { return m_startupDone; }

signals:
    void serverInformationShown();
    void startupFinished();
    // The window closed for good (the exit was confirmed): the program ends.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildActions();
    void buildMenus();
    void buildToolBar();
    QWidget* buildLeftColumn();
    QWidget* buildTransactionGrid();
    QWidget* buildBottomStrip();
    void buildStatusBar();
    void buildTray();

    void openWindow(ManagementWindow id, const QString& terminalIp = QStringLiteral("0"));
    void afterWindow(ManagementWindow id);
    void deviceInformation();
    void loginTimerTick();
    void setServiceCaption(const QString& caption);
    void showServerInformation(const ServerInformation& info);
    void refreshCount(const QString& labelName, fp::Result<qint64> (*count)(Storage&, const QString&));

    // Observer signals.
    void addEventLine(const QString& line);
    void addStatusLine(const QString& line);
    void setCounter(int counter, qint64 value);
    void addToCounter(int counter, qint64 delta);
    void setPanelText(int panel, const QString& text);
    void showIdentifiedUser(const IdentifiedUser& user);
    void showClients(const QStringList& clients);
    void showTransactions(const QList<TransactionRow>& rows);
    void serviceLabel(const QString& name, const QString& text);

    ConsoleContext& m_context;
    ConsoleObserver& m_observer;
    MainWindowSetup m_setup;
    QDateTime m_startTime;
    QTimer m_loginTimer;
    QHash<QString, QLabel*> m_labels;
    QHash<QString, QAction*> m_actions;
    QLabel* m_photo = nullptr;
    QLabel* m_panels[5] = {};
    RowTableModel* m_clientModel = nullptr;
    RowTableModel* m_transactionModel = nullptr;
    QTableView* m_clientView = nullptr;
    QTableView* m_transactionView = nullptr;
    QPlainTextEdit* m_statusList = nullptr;
    QPlainTextEdit* m_eventList = nullptr;
    QMenu* m_clientMenu = nullptr;
    QSystemTrayIcon* m_tray = nullptr;
    QWidget* m_userBox = nullptr;
    QPointer<QWidget> m_scannerControl;
    ExclusiveTask m_serverInfoTask;
    ExclusiveTask m_startupTask;
    CoalescingTask m_clientRead;
    CoalescingTask m_userRead;
    bool m_startupDone = false;
    bool m_closing = false;
};

} // namespace tavo::console

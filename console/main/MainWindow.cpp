// The main window's layout: menus, tool bar, the three panels, the memos, the status bar, the tray.
#include "MainWindow.h"


#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTableView>
#include <QThreadPool>
#include <QToolBar>
#include <QVBoxLayout>

#include <span>

#include "ConsoleContext.h"
#include "ConsoleObserver.h"
#include "ConsoleTitles.h"
#include "RowTableModel.h"
#ifdef TAVO_CONSOLE_HAS_SCANNER_CONTROL
#include "zent/ZentMain.h"
#endif

namespace tavo::console {
namespace {

// One menu entry. buildActions stores each QAction in m_actions under this name, and buildMenus,
// buildToolBar and the enable loops look it up by the same string, so a name here must match those
// lookups exactly. The caption is the visible text, and window is the id that openWindow receives.
struct Command {
    const char* name;    // the menu item's name
    const char* caption;
    ManagementWindow window;
};

// Menu items that open a window, in menu order.
const Command kDataCommands[] = {
    {"UsersManagement1", "User", ManagementWindow::User},
    {"ransactionsManagement1", "Transaction", ManagementWindow::Transaction},
    {"btnBackupRestore", "Backup and Restore", ManagementWindow::BackupRestore},
    {"est1", "Test", ManagementWindow::Test},
};
// The entries of the Setting menu, in menu order. Like the data entries, each one is enabled only
// when managementWindowAvailable accepts its window.
const Command kSettingCommands[] = {
    {"Zone1", "Zone", ManagementWindow::Zone},
    {"Server1", "Server", ManagementWindow::Server},
    {"DepartmentsSetting1", "Department", ManagementWindow::Department},
    {"Section1", "Section", ManagementWindow::Section},
    {"DeviceSetting1", "Terminal", ManagementWindow::Terminal},
    {"imeZone1", "Time Zone", ManagementWindow::TimeZone},
    {"SystemSetting1", "Sys. Setting", ManagementWindow::SysSetting},
    {"DatabaseSetting1", "Database Setting", ManagementWindow::DatabaseSetting},
};

// Both grids use this setup: read-only, with single whole-row selection. The view shows the
// model's sortable() proxy rather than the model itself, so a view index must be mapped back to a
// source row before reading model data, as deviceInformation does.
QTableView* makeGrid(RowTableModel* model, const QString& objectName)
{
    auto* view = new QTableView;
    view->setObjectName(objectName);
    view->setModel(model->sortable());
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setAlternatingRowColors(true);
    view->horizontalHeader()->setStretchLastSection(true);
    // The row height follows the font: a font 16 pixels high gives rows of 22 pixels.
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    return view;
}

// The status and event lists are read-only and do not wrap, so long report lines stay on one line.
QPlainTextEdit* makeMemo(const QString& objectName)
{
    auto* memo = new QPlainTextEdit;
    memo->setObjectName(objectName);
    memo->setReadOnly(true);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    // At most 5000 lines are kept, and the oldest are dropped as new ones arrive. The lists
    // therefore stay bounded however long the console runs.
    memo->setMaximumBlockCount(5000);
    return memo;
}

} // namespace

// The order of construction matters. Every builder after buildActions fetches actions by name from
// m_actions, including the client grid's context menu in buildLeftColumn.
MainWindow::MainWindow(ConsoleContext& context, ConsoleObserver& observer, MainWindowSetup setup, QWidget* parent)
    : QMainWindow(parent), m_context(context), m_observer(observer), m_setup(std::move(setup))
{
    setObjectName(QStringLiteral("FrmMain"));
    setWindowTitle(QString::fromLatin1(kProductTitle));
    m_startTime = QDateTime::currentDateTime();

    buildActions();
    buildMenus();
    buildToolBar();

    // The right side puts the transaction grid above the status/event strip, in a 3:1 ratio of
    // height.
    auto* right = new QSplitter(Qt::Vertical);
    right->addWidget(buildTransactionGrid());
    right->addWidget(buildBottomStrip());
    right->setStretchFactor(0, 3);
    right->setStretchFactor(1, 1);
    auto* main = new QSplitter(Qt::Horizontal);
    main->addWidget(buildLeftColumn());
    main->addWidget(right);
    main->setStretchFactor(1, 1);
    // The left column starts 330 pixels wide. Only the right side takes extra width when the
    // window grows.
    main->setSizes({330, 900});
    setCentralWidget(main);
    // The status bar panels must exist before the first loginTimerTick, which writes to panels 0
    // and 1.
    buildStatusBar();
    buildTray();
#ifdef TAVO_CONSOLE_HAS_SCANNER_CONTROL
    // The scanner control lives in the main window, hidden, as hosts of the control expect.
    hostScannerControl(new zent::ZentMain);
#endif

    // Every report from the core reaches a widget through one of these slots. None of them reads
    // the database except showIdentifiedUser and showClients, which hand their reads to background
    // tasks.
    connect(&m_observer, &ConsoleObserver::eventLineAdded, this, &MainWindow::addEventLine);
    connect(&m_observer, &ConsoleObserver::statusLineAdded, this, &MainWindow::addStatusLine);
    connect(&m_observer, &ConsoleObserver::counterValue, this, &MainWindow::setCounter);
    connect(&m_observer, &ConsoleObserver::counterIncrement, this, &MainWindow::addToCounter);
    connect(&m_observer, &ConsoleObserver::statusBarTextChanged, this, &MainWindow::setPanelText);
    connect(&m_observer, &ConsoleObserver::userIdentified, this, &MainWindow::showIdentifiedUser);
    connect(&m_observer, &ConsoleObserver::clientsChanged, this, &MainWindow::showClients);
    connect(&m_observer, &ConsoleObserver::transactionsChanged, this, &MainWindow::showTransactions);
    connect(&m_observer, &ConsoleObserver::serviceLabelChanged, this, &MainWindow::serviceLabel);

    connect(&m_loginTimer, &QTimer::timeout, this, &MainWindow::loginTimerTick);
    // The timer ticks once a second. The direct call fills panels 0 and 1 at once instead of
    // leaving them blank for the first second.
    m_loginTimer.start(1000);
    loginTimerTick();
    // The window registers itself as the context's host only after every label, panel and action
    // exists. This is because the ConsoleHost methods write to them.
    m_context.setHost(this);
}

MainWindow::~MainWindow()
{
    // The window detaches from the context before it waits on the pool, so the context no longer
    // holds a pointer to a window that is being destroyed.
    m_context.setHost(nullptr);
    // Reads still running on pool threads use the context's storage: they end before what they use does.
    QThreadPool::globalInstance()->waitForDone();
}

void MainWindow::buildActions()
{
    // Each action is owned by the window and registered under its object name. QHash::insert
    // replaces an earlier action registered with the same name.
    auto make = [this](const char* name, const QString& caption) {
        auto* action = new QAction(caption, this);
        action->setObjectName(QString::fromLatin1(name));
        m_actions.insert(action->objectName(), action);
        return action;
    };
    QAction* service = make("mmService", QStringLiteral("Start Service"));
    service->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    // The service action is enabled only when the context has a service controller. mnServiceClick
    // also does nothing without one.
    service->setEnabled(m_context.service() != nullptr);
    connect(service, &QAction::triggered, this, &MainWindow::mnServiceClick);

    connect(make("ChangePassword1", QStringLiteral("Change Password")), &QAction::triggered, this,
            [this] { openWindow(ManagementWindow::ChangePassword); });
    QAction* exit = make("Exit2", QStringLiteral("Exit"));
    exit->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    connect(exit, &QAction::triggered, this, &QWidget::close);
    connect(make("AboutZENTORv101", QStringLiteral("About Vellor Meru ")), &QAction::triggered, this,
            [this] { openWindow(ManagementWindow::About); });
    // Both tables are walked as spans so one loop covers them. The id is captured by value, so
    // each action opens its own window.
    for (const auto& list : {std::span<const Command>(kDataCommands), std::span<const Command>(kSettingCommands)})
        for (const Command& command : list) {
            QAction* action = make(command.name, QString::fromLatin1(command.caption));
            const ManagementWindow id = command.window;
            connect(action, &QAction::triggered, this, [this, id] { openWindow(id); });
        }
    // Change Password and About are enabled or disabled by the same availability check as the
    // table entries.
    for (const auto& [name, id] : {std::pair{"ChangePassword1", ManagementWindow::ChangePassword},
                                   std::pair{"AboutZENTORv101", ManagementWindow::About}})
        m_actions.value(QString::fromLatin1(name))->setEnabled(managementWindowAvailable(id));
    for (const auto& list : {std::span<const Command>(kDataCommands), std::span<const Command>(kSettingCommands)})
        for (const Command& command : list)
            m_actions.value(QString::fromLatin1(command.name))->setEnabled(managementWindowAvailable(command.window));
    // Offered by no menu: the backup window and the test listener.
    m_actions.value(QStringLiteral("btnBackupRestore"))->setVisible(false);
    // The test entry stays in m_actions and in the Data menu, but it is hidden, so its
    // shortcut-free action is never shown.
    m_actions.value(QStringLiteral("est1"))->setVisible(false);

    // Device Information belongs to neither table, so no menu lists it. It is reached only through
    // the client grid's context menu or a double-click. It starts disabled, and showClients
    // enables it while clients are listed.
    QAction* device = make("DeviceInformation1", QStringLiteral("Device Information"));
    device->setEnabled(false);
    connect(device, &QAction::triggered, this, &MainWindow::deviceInformation);
}

// The menus and the tool bar share the same QAction objects. Enabling, hiding or renaming one
// action, as setServiceCaption does for mmService, changes it everywhere it appears.
void MainWindow::buildMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("File"));
    file->setObjectName(QStringLiteral("mnFile"));
    file->addAction(action(QStringLiteral("ChangePassword1")));
    file->addSeparator();
    file->addAction(action(QStringLiteral("mmService")));
    file->addSeparator();
    file->addAction(action(QStringLiteral("Exit2")));
    QMenu* dataMenu = menuBar()->addMenu(QStringLiteral("Data"));
    dataMenu->setObjectName(QStringLiteral("mnUser"));
    for (const Command& command : kDataCommands)
        dataMenu->addAction(action(QString::fromLatin1(command.name)));
    QMenu* setting = menuBar()->addMenu(QStringLiteral("Setting"));
    setting->setObjectName(QStringLiteral("mnLog"));
    for (const Command& command : kSettingCommands)
        setting->addAction(action(QString::fromLatin1(command.name)));
    QMenu* about = menuBar()->addMenu(QStringLiteral("About"));
    about->setObjectName(QStringLiteral("mnExit"));
    about->addAction(action(QStringLiteral("AboutZENTORv101")));
}

void MainWindow::buildToolBar()
{
    // The tool bar is fixed in place and shows text under 28-pixel icons.
    QToolBar* bar = addToolBar(QStringLiteral("ToolBar3"));
    bar->setObjectName(QStringLiteral("ToolBar3"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->setIconSize(QSize(28, 28));
    bar->addAction(action(QStringLiteral("mmService")));
    bar->addSeparator();
    // An entry with a null name stands for a separator. The icon given in such an entry is never
    // used.
    const std::pair<const char*, QStyle::StandardPixmap> buttons[] = {
        {"UsersManagement1", QStyle::SP_FileDialogContentsView}, {"ransactionsManagement1", QStyle::SP_FileDialogDetailedView},
        {nullptr, QStyle::SP_CustomBase},
        {"Zone1", QStyle::SP_DirHomeIcon}, {"Server1", QStyle::SP_ComputerIcon}, {"DepartmentsSetting1", QStyle::SP_DirIcon},
        {"Section1", QStyle::SP_DirOpenIcon}, {"DeviceSetting1", QStyle::SP_DriveNetIcon},
        {"imeZone1", QStyle::SP_BrowserReload}, {"SystemSetting1", QStyle::SP_FileDialogInfoView},
        {nullptr, QStyle::SP_CustomBase}};
    for (const auto& [name, icon] : buttons) {
        if (!name) {
            bar->addSeparator();
            continue;
        }
        QAction* item = action(QString::fromLatin1(name));
        // Setting the icon here also puts it on the same action in the menus.
        item->setIcon(style()->standardIcon(icon));
        bar->addAction(item);
    }
    bar->addAction(action(QStringLiteral("Exit2")));
}

QWidget* MainWindow::buildLeftColumn()
{
    // Each call appends a caption/value pair at the grid's current row count, so rows appear in
    // call order. The value label is registered in m_labels under its object name. That is how
    // server information, counters and the identified-user panel find it.
    auto addValue = [this](QGridLayout* grid, const QString& caption, const char* name, const QString& initial) {
        const int row = grid->rowCount();
        grid->addWidget(new QLabel(caption), row, 0);
        auto* value = new QLabel(initial);
        value->setObjectName(QString::fromLatin1(name));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(value, row, 1);
        m_labels.insert(value->objectName(), value);
    };

    auto* user = new QGroupBox(QStringLiteral("User Information"));
    user->setObjectName(QStringLiteral("GroupBoxUser"));
    m_userBox = user;
    auto* userGrid = new QGridLayout(user);
    m_photo = new QLabel;
    m_photo->setObjectName(QStringLiteral("imgPhoto"));
    m_photo->setFixedSize(96, 120);
    m_photo->setFrameShape(QFrame::StyledPanel);
    m_photo->setAlignment(Qt::AlignCenter);
    m_photo->setScaledContents(false);
    // The photo sits in column 2, spanning seven rows and aligned to the top, to the right of the
    // user values.
    userGrid->addWidget(m_photo, 0, 2, 7, 1, Qt::AlignTop);
    addValue(userGrid, QStringLiteral("User ID :"), "lblUserId", {});
    addValue(userGrid, QStringLiteral("UserName :"), "lblUserName", {});
    addValue(userGrid, QStringLiteral("Emp. No. :"), "lblEmpNo", {});
    addValue(userGrid, QStringLiteral("Issued :"), "lblIssued", {});
    addValue(userGrid, QStringLiteral("Valid :"), "lblValid", {});
    addValue(userGrid, QStringLiteral("Dept. :"), "lblDept", {});
    addValue(userGrid, QStringLiteral("Section :"), "lblSection", {});
    userGrid->setColumnStretch(1, 1);

    auto* server = new QGroupBox(QStringLiteral("Server Information"));
    server->setObjectName(QStringLiteral("GroupBoxServer"));
    auto* serverGrid = new QGridLayout(server);
    // Server values start as "0", not empty. addToCounter parses the current text as a number
    // before adding to it.
    addValue(serverGrid, QStringLiteral("Server IP :"), "lblIP", QStringLiteral("0"));
    addValue(serverGrid, QStringLiteral("Zone :"), "lblZone", QStringLiteral("0"));
    addValue(serverGrid, QStringLiteral("Terminals :"), "lblDevices", QStringLiteral("0"));
    addValue(serverGrid, QStringLiteral("Online Clients :"), "lblClient", QStringLiteral("0"));
    addValue(serverGrid, QStringLiteral("Users :"), "labusernum", QStringLiteral("0"));
    addValue(serverGrid, QStringLiteral("Logs :"), "lblLogs", QStringLiteral("0"));
    addValue(serverGrid, QStringLiteral("FingerPrints :"), "labfpnum", QStringLiteral("0"));
    addValue(serverGrid, QStringLiteral("Bad FingerPrint :"), "lblBadFgr", QStringLiteral("0"));
    serverGrid->setColumnStretch(1, 1);

    auto* clients = new QGroupBox(QStringLiteral("Online Client Information"));
    clients->setObjectName(QStringLiteral("GroupBoxClient"));
    auto* clientLayout = new QVBoxLayout(clients);
    // The client grid has four columns. deviceInformation reads column 1 (IP) of the selected
    // source row.
    m_clientModel = new RowTableModel({QStringLiteral("ID"), QStringLiteral("IP"), QStringLiteral("Connected Date"),
                                       QStringLiteral("Last Update")},
                                      this);
    m_clientView = makeGrid(m_clientModel, QStringLiteral("dbgClient"));
    m_clientView->setContextMenuPolicy(Qt::CustomContextMenu);
    m_clientMenu = new QMenu(this);
    m_clientMenu->setObjectName(QStringLiteral("pmClient"));
    m_clientMenu->addAction(action(QStringLiteral("DeviceInformation1")));
    // The menu opens at the right-click point. That point is given in viewport coordinates, so it
    // is mapped to screen coordinates first.
    connect(m_clientView, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_clientMenu->popup(m_clientView->viewport()->mapToGlobal(at)); });
    // A double-click calls deviceInformation directly, even while the action is disabled.
    // deviceInformation returns at once when the model has no rows.
    connect(m_clientView, &QTableView::doubleClicked, this, &MainWindow::deviceInformation);
    clientLayout->addWidget(m_clientView);

    auto* column = new QSplitter(Qt::Vertical);
    column->setObjectName(QStringLiteral("PanelEmp"));
    column->addWidget(user);
    column->addWidget(server);
    column->addWidget(clients);
    // When the column grows, only the client box takes the extra height.
    column->setStretchFactor(2, 1);
    return column;
}

QWidget* MainWindow::buildTransactionGrid()
{
    m_transactionModel = new RowTableModel(
        {QStringLiteral("Log ID"), QStringLiteral("Date"), QStringLiteral("Time"), QStringLiteral("User ID"),
         QStringLiteral("User Name"), QStringLiteral("IP"), QStringLiteral("Dev ID"), QStringLiteral("Department"),
         QStringLiteral("Section"), QStringLiteral("Server"), QStringLiteral("Zone")},
        this);
    m_transactionView = makeGrid(m_transactionModel, QStringLiteral("dxDBGrid1"));
    // Sorting happens in the proxy, so setRows keeps the source order. The grid starts sorted
    // ascending by column 1, the date.
    m_transactionView->setSortingEnabled(true);
    m_transactionView->sortByColumn(1, Qt::AscendingOrder);
    return m_transactionView;
}

QWidget* MainWindow::buildBottomStrip()
{
    // The status list is on the left and the event list on the right.
    m_statusList = makeMemo(QStringLiteral("lblog1"));
    m_eventList = makeMemo(QStringLiteral("Memo1"));
    auto* strip = new QSplitter(Qt::Horizontal);
    strip->addWidget(m_statusList);
    strip->addWidget(m_eventList);
    return strip;
}

void MainWindow::buildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("MainSB"));
    // Panels 0 and 1, the login duration and the date, keep their natural width. Panels 2 to 4
    // share the remaining width equally. startAfterLogin fills panels 2 and 4.
    const int stretch[] = {0, 0, 1, 1, 1};
    for (int i = 0; i < 5; ++i) {
        m_panels[i] = new QLabel;
        m_panels[i]->setObjectName(QStringLiteral("MainSBPanel%1").arg(i));
        m_panels[i]->setFrameShape(QFrame::StyledPanel);
        bar->addPermanentWidget(m_panels[i], stretch[i]);
    }
}

void MainWindow::buildTray()
{
    // Without a tray, m_tray stays null. changeEvent then leaves a minimised window as it is, and
    // closeEvent skips hiding the icon.
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return; // minimising simply minimises
    m_tray = new QSystemTrayIcon(style()->standardIcon(QStyle::SP_ComputerIcon), this);
    m_tray->setObjectName(QStringLiteral("CoolTrayIcon1"));
    m_tray->setToolTip(QString::fromLatin1(kProductTitle));
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("popupMenuTray"));
    QAction* show = menu->addAction(QStringLiteral("Show ") + QString::fromLatin1(kProductTitle));
    show->setObjectName(QStringLiteral("ShowWindow1"));
    // The Show item and a double-click on the icon do the same thing: restore the window maximised
    // and bring it to the front.
    connect(show, &QAction::triggered, this, [this] { showMaximized(); activateWindow(); });
    menu->addSeparator();
    QAction* exit = menu->addAction(QStringLiteral("Exit"));
    exit->setObjectName(QStringLiteral("Exit1"));
    connect(exit, &QAction::triggered, this, &QWidget::close);
    m_tray->setContextMenu(menu);
    // Only a double-click reacts. A single click or a middle click does nothing.
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::DoubleClick) {
            showMaximized();
            activateWindow();
        }
    });
    m_tray->show();
}

QLabel* MainWindow::label(const QString& objectName) const
{
    // Returns null for a name that was never registered. action() does the same.
    return m_labels.value(objectName);
}

QAction* MainWindow::action(const QString& objectName) const
{
    return m_actions.value(objectName);
}

void MainWindow::hostScannerControl(QWidget* control)
{
    // m_scannerControl is a QPointer, so it reads null once the control is destroyed. A null
    // control only clears the pointer.
    m_scannerControl = control;
    if (!control)
        return;
    // The control is parented to the user group box, so it is deleted together with the window.
    control->setParent(m_userBox);
    control->setVisible(false);
}

} // namespace tavo::console

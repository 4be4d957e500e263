/*
 * Builds the "Transactions Management" window on top of the master-data window. It lays out detail
 * labels with edit boxes in the same cells, a photo, a calendar, search boxes and a paged grid.
 * The view and the rows come from the transaction model: the calendar and Search start reads, the
 * model's signals refill the grid and the details, and page requests go back to the model. Delete
 * and Save replace the pattern's own handlers, to ask for the delete kind and to copy the edit
 * boxes into the model first. The user list and the export run on the thread pool, and the
 * destructor waits for the pool.
 */
#include "TransactionWindow.h"

#include <QAction>
#include <QCalendarWidget>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QThreadPool>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "BackgroundTask.h"
#include "ConsoleContext.h"
#include "DeleteOptionsDialog.h"
#include "Helpers.h"
#include "LookupBox.h"
#include "MasterDataToolBar.h"
#include "MessageBox.h"
#include "PagedGrid.h"
#include "RowTableModel.h"
#include "ServiceController.h"

namespace tavo::console {
namespace {

// The minimum date of the search boxes, used as their "empty" value. Because of that, this day
// itself can never be searched for as a bound.
const QDate kNoDate(2000, 1, 1);

TransactionActions actionsOf(ConsoleContext& context)
{
    TransactionActions actions;
    // Both callbacks keep the context by reference, so the context must outlive the window.
    actions.sysLog = [&context](const QString& line) { context.writeSysLog(line); };
    // "Clean Up" is the purge of the "House Keeping" window; without a main window (tests) the purge runs alone.
    actions.cleanUp = [&context] {
        // When the housekeeping window reports that it ran, nothing else is done; otherwise the
        // service's purge is run if there is a service.
        if (context.host().runHouseKeeping(nullptr))
            return;
        if (ServiceController* service = context.service())
            service->PurgeTransaction();
    };
    return actions;
}

QDateEdit* optionalDate(QWidget* parent)
{
    // The earliest date stands for an empty box.
    auto* box = new QDateEdit(parent);
    box->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    box->setMinimumDate(kNoDate);
    // A QDateEdit shows its special value text while its date equals the minimum, so the sentinel
    // date appears blank.
    box->setSpecialValueText(QStringLiteral(" "));
    box->setDate(kNoDate);
    box->setCalendarPopup(true);
    return box;
}

QList<QPair<qint64, QString>> entries(const QList<QPair<QString, QString>>& pairs)
{
    QList<QPair<qint64, QString>> out;
    // A key that is not a number becomes 0, which chosen() treats as no choice.
    for (const auto& p : pairs)
        out.append({p.first.toLongLong(), p.second});
    return out;
}

QString chosen(const LookupBox* box)
{
    // A key of 0 or below means nothing was picked, so that criterion stays empty.
    return box->key() > 0 ? QString::number(box->key()) : QString();
}

} // namespace

TransactionWindow::TransactionWindow(ConsoleContext& context, QWidget* parent)
    : MasterDataWindow(m_model, QStringLiteral("Log"), [&context](const QString& l) { context.writeSysLog(l); }, parent),
      m_model(context.storage(), actionsOf(context), this)
{
    // Only this constructor sets the close callback, so the log count is refreshed only when there
    // is a host.
    m_closed = [&context] { context.host().refreshLogCount(); };
    build();
}

TransactionWindow::TransactionWindow(Storage& storage, TransactionActions actions, QWidget* parent)
    : MasterDataWindow(m_model, QStringLiteral("Log"), actions.sysLog, parent), m_model(storage, actions, this)
{
    build();
}

TransactionWindow::~TransactionWindow()
{
    // Background reads use the model and the storage: they end before either goes.
    QThreadPool::globalInstance()->waitForDone();
}

QLabel* TransactionWindow::detail(const QString& name) const
{
    // An unknown name gives a null label.
    return m_details.value(name);
}

void TransactionWindow::build()
{
    setWindowTitle(QStringLiteral("Transactions Management"));
    resize(1180, 780);
    m_export = toolBar().addBrowseCommand(QStringLiteral("Export"), QStringLiteral("tBtnExport"));
    QAction* cleanUp = toolBar().addBrowseCommand(QStringLiteral("Clean Up"), QStringLiteral("tBtnMaintenance"));

    auto* top = new QHBoxLayout;
    // Details, with the edit boxes in the places of their labels.
    auto* detailBox = new QGroupBox(this);
    auto* detailForm = new QGridLayout(detailBox);
    // The object names key m_details, and showCurrent and chooseUser look the labels up by these
    // names.
    const QList<QPair<QString, QString>> captions{
        {QStringLiteral("lblLogID"), QStringLiteral("Log ID :")},       {QStringLiteral("lblUserID"), QStringLiteral("User ID :")},
        {QStringLiteral("lblUserName"), QStringLiteral("User Name :")}, {QStringLiteral("lblDepartment"), QStringLiteral("Department :")},
        {QStringLiteral("lblSection"), QStringLiteral("Section :")},    {QStringLiteral("lblDevIP"), QStringLiteral("Device IP :")},
        {QStringLiteral("lblDevID"), QStringLiteral("Device ID :")},    {QStringLiteral("lblDate"), QStringLiteral("Date Time :")},
        {QStringLiteral("lblServer"), QStringLiteral("Server :")},      {QStringLiteral("lblZone"), QStringLiteral("Zone :")}};
    m_editUser = new QComboBox(detailBox);
    m_editDevice = new QComboBox(detailBox);
    m_editDate = new QDateEdit(detailBox);
    m_editDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_editDate->setCalendarPopup(true);
    m_editTime = new QTimeEdit(detailBox);
    m_editTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    m_editServer = new QComboBox(detailBox);
    const QHash<QString, QWidget*> editorOf{{QStringLiteral("lblUserID"), m_editUser},
                                             {QStringLiteral("lblDevIP"), m_editDevice},
                                             {QStringLiteral("lblServer"), m_editServer}};
    int line = 0;
    for (const auto& [name, caption] : captions) {
        auto* label = new QLabel(detailBox);
        label->setObjectName(name);
        label->setMinimumWidth(180);
        m_details.insert(name, label);
        detailForm->addWidget(new QLabel(caption, detailBox), line, 0);
        detailForm->addWidget(label, line, 1);
        // The editor is placed in the label's cell. Every editor other than the user box is
        // registered as "server", the device box included.
        if (QWidget* editor = editorOf.value(name)) {
            detailForm->addWidget(editor, line, 1);
            addEditWidget(editor, name == QLatin1String("lblUserID") ? QStringLiteral("user") : QStringLiteral("server"));
            addReadOnlyLabel(label);
        }
        // The date and time editors share the date row's cell and take the names "date" and
        // "time", which validate() reports.
        if (name == QLatin1String("lblDate")) {
            auto* both = new QHBoxLayout;
            both->addWidget(m_editDate);
            both->addWidget(m_editTime);
            detailForm->addLayout(both, line, 1);
            addEditWidget(m_editDate, QStringLiteral("date"));
            addEditWidget(m_editTime, QStringLiteral("time"));
            addReadOnlyLabel(label);
        }
        ++line;
    }
    setFirstEditWidget(m_editUser);
    auto* photoBox = new QGroupBox(QStringLiteral(" Photo "), this);
    auto* photoLayout = new QVBoxLayout(photoBox);
    m_photo = new QLabel(photoBox);
    m_photo->setObjectName(QStringLiteral("imgPhoto"));
    m_photo->setFixedSize(120, 150);
    m_photo->setScaledContents(true);
    photoLayout->addWidget(m_photo);
    m_calendar = new QCalendarWidget(this);
    m_calendar->setObjectName(QStringLiteral("JvCalendar"));
    m_calendar->setMaximumWidth(300);

    // Search boxes.
    auto* searchBox = new QGroupBox(QStringLiteral(" Searching "), this);
    auto* search = new QFormLayout(searchBox);
    m_userId = new QLineEdit(searchBox);
    m_userId->setObjectName(QStringLiteral("edtUserID"));
    m_userName = new QLineEdit(searchBox);
    m_userName->setObjectName(QStringLiteral("edtUserName"));
    m_dep = new LookupBox(searchBox);
    m_section = new LookupBox(searchBox);
    m_server = new LookupBox(searchBox);
    m_zone = new LookupBox(searchBox);
    m_deviceIp = new LookupBox(searchBox);
    m_deviceId = new QLineEdit(searchBox);
    m_deviceId->setObjectName(QStringLiteral("edtDeviceID"));
    // Accepts digits only, including an empty box.
    m_deviceId->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_deviceId));
    m_from = optionalDate(searchBox);
    m_to = optionalDate(searchBox);
    auto* searchButton = new QPushButton(QStringLiteral("Search"), searchBox);
    searchButton->setObjectName(QStringLiteral("btnSearch"));
    auto* reset = new QPushButton(QStringLiteral("RESET"), searchBox);
    reset->setFlat(true);
    search->addRow(QStringLiteral("User ID :"), m_userId);
    search->addRow(QStringLiteral("User Name :"), m_userName);
    search->addRow(QStringLiteral("Depart. :"), m_dep);
    search->addRow(QStringLiteral("Section :"), m_section);
    search->addRow(QStringLiteral("Server :"), m_server);
    search->addRow(QStringLiteral("Zone :"), m_zone);
    search->addRow(QStringLiteral("Dev. IP :"), m_deviceIp);
    search->addRow(QStringLiteral("Dev. ID :"), m_deviceId);
    search->addRow(QStringLiteral("Date From :"), m_from);
    search->addRow(QStringLiteral("To :"), m_to);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(reset);
    buttons->addWidget(searchButton);
    search->addRow(buttons);

    top->addWidget(detailBox);
    top->addWidget(photoBox, 0, Qt::AlignTop);
    top->addWidget(m_calendar, 0, Qt::AlignTop);
    top->addWidget(searchBox);
    contentLayout()->addLayout(top);

    m_rows = new RowTableModel(admin::transactionColumns(), this);
    m_grid = new PagedGrid(this);
    m_grid->setModel(m_rows);
    m_grid->view()->setContextMenuPolicy(Qt::ActionsContextMenu);
    // The right-click menu reuses the tool bar's add, edit and delete actions.
    m_grid->view()->addActions({toolBar().addAction(), toolBar().editAction(), toolBar().deleteAction()});
    contentLayout()->addWidget(m_grid, 1);
    // These three take part in browsing only, alongside the tool bar's browse commands.
    for (QWidget* w : {static_cast<QWidget*>(m_grid), static_cast<QWidget*>(m_calendar), static_cast<QWidget*>(searchBox)})
        addBrowseWidget(w);

    connect(&m_model, &TransactionModel::rowsChanged, this, &TransactionWindow::showRows);
    connect(&m_model, &TransactionModel::currentChanged, this, &TransactionWindow::showCurrent);
    connect(&m_model, &TransactionModel::searchingChanged, this, [this](bool searching) {
        // Page moves are blocked while a view read runs, so they cannot use an index that is about
        // to be replaced.
        m_grid->setNavigationEnabled(!searching);
        if (searching)
            setCursor(Qt::BusyCursor);
        else
            unsetCursor();
    });
    connect(m_grid, &PagedGrid::pageRequested, this, [this](qint64 offset, int count) {
        // The grid is told about the page only when the read worked; after a failure it keeps its
        // old state.
        if (m_model.showPage(offset, count))
            m_grid->pageShown(static_cast<int>(m_model.rows().size()), m_model.lastElapsedMs());
    });
    connect(m_grid->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& index) { m_model.setCurrentRow(index.isValid() ? index.row() : -1); });
    connect(m_calendar, &QCalendarWidget::clicked, this, &TransactionWindow::dayClicked);
    connect(searchButton, &QPushButton::clicked, this, &TransactionWindow::search);
    connect(reset, &QPushButton::clicked, this, &TransactionWindow::clearSearch);
    connect(m_editUser, &QComboBox::activated, this, &TransactionWindow::chooseUser);
    // The pattern's own delete handler is cut off; the dialog picks the kind and the model
    // deletes, while the model's remove() does nothing.
    disconnect(toolBar().deleteAction(), nullptr, &pattern(), nullptr);
    connect(toolBar().deleteAction(), &QAction::triggered, this, [this] {
        switch (DeleteOptionsDialog::ask(m_model.hasRecord(), this)) {
        case DeleteChoice::Current: m_model.deleteRows(TransactionModel::DeleteKind::Current); break;
        case DeleteChoice::Listed: m_model.deleteRows(TransactionModel::DeleteKind::Listed); break;
        case DeleteChoice::All: m_model.deleteRows(TransactionModel::DeleteKind::All); break;
        case DeleteChoice::Cancel: break;
        }
    });
    disconnect(toolBar().saveAction(), nullptr, &pattern(), nullptr);
    connect(toolBar().saveAction(), &QAction::triggered, this, [this] {
        // The boxes are copied into the model before the pattern saves, so validate and save see
        // the values on screen.
        takeEdits();
        pattern().save();
    });
    connect(toolBar().addAction(), &QAction::triggered, this, [this] {
        // Shows the current date and time that beginAdd put in the model; the user box starts
        // empty and device and server wait for a user.
        m_editDate->setDate(m_model.edit().date);
        m_editTime->setTime(m_model.edit().time);
        m_editUser->setCurrentIndex(-1);
        m_editDevice->clear();
        m_editServer->clear();
    });
    connect(toolBar().editAction(), &QAction::triggered, this, [this] {
        // Does nothing when the pattern did not enter editing, for example when there is no
        // record.
        if (!pattern().editing())
            return;
        m_editUser->setCurrentIndex(m_editUser->findText(m_model.edit().userId));
        // This must come before the device and server picks, because chooseUser clears and refills
        // both boxes.
        chooseUser();
        m_editDevice->setCurrentIndex(m_editDevice->findData(m_model.edit().deviceId));
        m_editServer->setCurrentIndex(m_editServer->findData(m_model.edit().serverId));
        m_editDate->setDate(m_model.edit().date);
        m_editTime->setTime(m_model.edit().time);
    });
    connect(m_export, &QAction::triggered, this, [this] {
        // A preset path skips the save dialog, and a cancelled dialog gives an empty path, which
        // exports nothing.
        const QString path = !m_exportPath.isEmpty()
                                 ? m_exportPath
                                 : QFileDialog::getSaveFileName(this, QStringLiteral("Export"), QStringLiteral("transactions.csv"),
                                                                QStringLiteral("CSV files (*.csv)"));
        if (!path.isEmpty())
            exportTo(path);
    });
    connect(cleanUp, &QAction::triggered, this, [this] { m_model.cleanUp(); });

    // If the lookups cannot be read, the search lookups stay empty.
    if (auto lookups = m_model.store().lookups()) {
        m_dep->setEntries(entries(lookups->departments));
        m_section->setEntries(entries(lookups->sections));
        m_server->setEntries(entries(lookups->servers));
        m_zone->setEntries(entries(lookups->zones));
        m_deviceIp->setEntries(entries(lookups->devices));
    }
    clearSearch();
    loadUsers();
    start();
    // The window shows first, then the calendar's day is read.
    m_calendar->setSelectedDate(QDate::currentDate());
    QMetaObject::invokeMethod(this, [this] { dayClicked(m_calendar->selectedDate()); }, Qt::QueuedConnection);
}

void TransactionWindow::loadUsers()
{
    // One load at a time: a second start while one runs is ignored.
    if (m_userLoadRunning)
        return;
    // The flag is cleared only in the completion, so a new start is refused until the last load
    // has been shown.
    m_userLoadRunning = true;
    TransactionModel* model = &m_model;
    runInBackground<QList<admin::TransactionUser>>(
        this,
        [model] {
            auto users = model->store().users();
            // A failed read gives an empty list, and the users still count as loaded.
            return users ? *users : QList<admin::TransactionUser>{};
        },
        [this](QList<admin::TransactionUser> users) {
            m_editUser->clear();
            for (const admin::TransactionUser& u : users)
                m_editUser->addItem(u.userId, u.userName);
            m_editUser->setCurrentIndex(-1);
            m_usersLoaded = true;
            m_userLoadRunning = false;
            emit usersLoadedChanged();
        });
}

void TransactionWindow::dayClicked(const QDate& day)
{
    // The search boxes are cleared first, because clearing resets both dates to the empty value;
    // the day is written into them afterwards.
    clearSearch();
    m_model.showDay(day);
    // Both date boxes hold the day, so Search repeats it.
    m_from->setDate(day);
    m_to->setDate(day);
}

admin::TransactionCriteria TransactionWindow::criteria() const
{
    admin::TransactionCriteria c;
    c.userId = m_userId->text().trimmed();
    if (!c.userId.isEmpty())
        c.userId = PadUserId(c.userId).isEmpty() ? c.userId : PadUserId(c.userId);
    c.userName = m_userName->text().trimmed();
    c.departmentId = chosen(m_dep);
    c.sectionId = chosen(m_section);
    c.serverId = chosen(m_server);
    c.zoneId = chosen(m_zone);
    c.deviceChosen = chosen(m_deviceIp);
    c.deviceText = m_deviceId->text().trimmed();
    // A box that still holds the sentinel adds no date bound.
    if (m_from->date() != kNoDate)
        c.from = m_from->date();
    if (m_to->date() != kNoDate)
        c.to = m_to->date();
    return c;
}

void TransactionWindow::search()
{
    m_model.search(criteria());
}

void TransactionWindow::clearSearch()
{
    m_userId->clear();
    m_userName->clear();
    for (LookupBox* box : {m_dep, m_section, m_server, m_zone, m_deviceIp})
        box->reset();
    m_deviceId->clear();
    m_from->setDate(kNoDate);
    m_to->setDate(kNoDate);
}

void TransactionWindow::showRows(bool newView)
{
    QList<QVariantList> rows;
    for (const admin::TransactionEntry& e : m_model.rows())
        rows.append({e.glogId, e.date, e.time, e.userId, e.userName, e.department, e.section, e.deviceIp, e.deviceId,
                     e.serverName, e.zoneName});
    m_rows->setRows(rows);
    // Only a new view resets the grid's total and paging; a page move swaps the rows alone.
    if (newView)
        m_grid->searched(m_model.total(), static_cast<int>(rows.size()), m_model.lastElapsedMs());
}

void TransactionWindow::showCurrent()
{
    const admin::TransactionEntry* e = m_model.current();
    // Each name used below exists in m_details because the build loop created it from the
    // captions.
    auto set = [this, e](const char* name, const QString& value) { m_details.value(QLatin1String(name))->setText(e ? value : QString()); };
    set("lblLogID", e ? QString::number(e->glogId) : QString());
    set("lblUserID", e ? e->userId : QString());
    set("lblUserName", e ? e->userName : QString());
    set("lblDepartment", e ? e->department : QString());
    set("lblSection", e ? e->section : QString());
    set("lblDevIP", e ? e->deviceIp : QString());
    set("lblDevID", e ? e->deviceId : QString());
    set("lblDate", e ? e->date + QStringLiteral("  ") + e->logTime.toString(QStringLiteral("HH:mm:ss")) : QString());
    set("lblServer", e ? e->serverName : QString());
    set("lblZone", e ? e->zoneName : QString());
    // The photo is shown only when its path is set and the file exists; otherwise the picture is
    // cleared.
    m_photo->setPixmap(e && !e->userPhoto.isEmpty() && QFileInfo::exists(e->userPhoto) ? QPixmap(e->userPhoto) : QPixmap());
}

void TransactionWindow::chooseUser()
{
    // The device and server lists are always emptied first, so a blank or unknown user leaves them
    // empty.
    m_editDevice->clear();
    m_editServer->clear();
    const QString userId = m_editUser->currentText();
    if (userId.isEmpty())
        return;
    auto user = m_model.store().userInfo(userId);
    if (!user)
        return;
    // The detail labels are overwritten with the chosen user's data while editing.
    m_details.value(QStringLiteral("lblUserName"))->setText(user->userName);
    m_details.value(QStringLiteral("lblDepartment"))->setText(user->department);
    m_details.value(QStringLiteral("lblSection"))->setText(user->section);
    m_details.value(QStringLiteral("lblZone"))->setText(user->zoneName);
    m_photo->setPixmap(!user->photo.isEmpty() && QFileInfo::exists(user->photo) ? QPixmap(user->photo) : QPixmap());
    // Terminal and server are narrowed to the user's zone.
    m_editDevice->addItem(QString(), QStringLiteral("0"));
    if (auto devices = m_model.store().devicesOfZone(user->zoneId))
        for (const admin::DeviceChoice& d : *devices)
            m_editDevice->addItem(d.ip, d.devId);
    if (auto servers = m_model.store().serversOfZone(user->zoneId))
        for (const auto& s : *servers)
            m_editServer->addItem(s.second, s.first);
    // A zone with exactly one server gets it preselected; otherwise no server is chosen, and
    // validate then asks for one.
    m_editServer->setCurrentIndex(m_editServer->count() == 1 ? 0 : -1);
}

void TransactionWindow::takeEdits()
{
    admin::TransactionWrite& w = m_model.edit();
    w.userId = m_editUser->currentText();
    // No pick or an empty value both give "0", the model's "no device".
    w.deviceId = m_editDevice->currentIndex() >= 0 ? m_editDevice->currentData().toString() : QStringLiteral("0");
    if (w.deviceId.isEmpty())
        w.deviceId = QStringLiteral("0");
    // No server picked leaves the id empty, which validate() rejects.
    w.serverId = m_editServer->currentIndex() >= 0 ? m_editServer->currentData().toString() : QString();
    w.date = m_editDate->date();
    w.time = m_editTime->time();
    // setSelectedDate does not emit clicked, so no read starts here; the calendar only follows the
    // saved day.
    m_calendar->setSelectedDate(w.date);
}

void TransactionWindow::exportTo(const QString& path)
{
    // Disabled while the export runs so that a second export cannot start on top of it.
    m_export->setEnabled(false);
    TransactionModel* model = &m_model;
    runInBackground<QString>(
        this, [model, path] { return model->exportCsv(path); },
        [this, path](QString error) {
            // Stays disabled if an edit began meanwhile.
            m_export->setEnabled(!pattern().editing());
            if (error.isEmpty())
                MessageBox::information(this, QStringLiteral("The listed transactions have been exported to\r\n") + path);
            else
                MessageBox::error(this, QStringLiteral("Export Failed\n\rError : ") + error);
            emit exportFinished(error);
        });
}

void TransactionWindow::closeEvent(QCloseEvent* event)
{
    MasterDataWindow::closeEvent(event);
    // The base may refuse the close, and the callback runs only when the close was accepted.
    if (event->isAccepted() && m_closed)
        m_closed();
}

} // namespace tavo::console

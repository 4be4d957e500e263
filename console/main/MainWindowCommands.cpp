// The main window's behaviour: commands, the service toggle, the background refreshes, the observer's
// reports, the timers and closing.
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QSortFilterProxyModel>
#include <QSystemTrayIcon>
#include <QTableView>

#include "ConsoleContext.h"
#include "ConsoleObserver.h"
#include "ConsoleTitles.h"
#include "MainWindow.h"
#include "MainWindowTexts.h"
#include "MessageBox.h"
#include "RecentTransactions.h"
#include "RowTableModel.h"
#include "ServiceController.h"
#include "ServiceTexts.h"
#include "ServiceWindow.h"
#include "Storage.h"
#include "ZoneStatistics.h"

namespace tavo::console {
namespace {

// Turns the library's message string into the text shown in error boxes.
QString errorText(const fp::Error& error)
{
    return QString::fromStdString(error.message);
}

// What the start-up step hands to the window.
struct StartupResult {
    // An untouched result reports NotFound ("not run") rather than a default success.
    fp::Result<ServerInformation> info = fp::makeError(fp::ErrorCode::NotFound, "not run");
    bool autoStart = false;
};

} // namespace

void MainWindow::startAfterLogin()
{
    // Only pointers and copies are captured. The background work touches no window member, while
    // the completion callback updates the widgets.
    setWindowTitle(QString::fromLatin1(kMainCaption));
    ConsoleContext* context = &m_context;
    const QString ip = m_setup.localIp;
    ClientTracker* clients = m_setup.clients;
    ConsoleObserver* observer = &m_observer;
    // Department and section are cleared before the start-up read runs.
    m_labels.value(QStringLiteral("lblDept"))->clear();
    m_labels.value(QStringLiteral("lblSection"))->clear();
    m_startupTask.start<std::shared_ptr<StartupResult>>(
        [context, ip, clients, observer] {
            auto result = std::make_shared<StartupResult>();
            Storage& storage = context->storage();
            result->info = readServerInformation(storage, ip, clients);
            // Recent transactions are shown only after a successful read, because they need the
            // zone id that the read returns.
            if (result->info)
                ShowRecentTransactions(storage, *observer, result->info->zoneId);
            // The auto-start setting is read even when the server information failed.
            result->autoStart = autoStartWanted(storage);
            return result;
        },
        [this](std::shared_ptr<StartupResult> result) {
            if (result->info)
                showServerInformation(*result->info);
            else
                MessageBox::error(this, errorText(result->info.error()));
            // Panels 2 and 4 are filled whether the read succeeded or not. startupDone turns true
            // in both cases.
            m_panels[2]->setText(engineVersionText(m_setup.engineVersion));
            m_panels[4]->setText(databaseText(m_setup.connectedServer, m_setup.connectedDatabase));
            m_startupDone = true;
            emit startupFinished();
            // The after-show step: the automatic start, exactly as the operator's command.
            if (result->autoStart && m_context.service() && !m_context.service()->running())
                mnServiceClick();
        });
}

// Returns ExclusiveTask::start's answer, which the header describes as false when a run is still
// going. On success the result goes through showServerInformation; on failure an error box is
// shown.
bool MainWindow::requestServerInformation()
{
    ConsoleContext* context = &m_context;
    const QString ip = m_setup.localIp;
    ClientTracker* clients = m_setup.clients;
    return m_serverInfoTask.start<std::shared_ptr<fp::Result<ServerInformation>>>(
        [context, ip, clients] {
            return std::make_shared<fp::Result<ServerInformation>>(readServerInformation(context->storage(), ip, clients));
        },
        [this](std::shared_ptr<fp::Result<ServerInformation>> info) {
            if (*info)
                showServerInformation(**info);
            else
                MessageBox::error(this, errorText(info->error()));
        });
}

// A request dropped because a run is in progress is silently ignored here.
void MainWindow::displayServerInformation()
{
    (void)requestServerInformation();
}

void MainWindow::showServerInformation(const ServerInformation& info)
{
    // The context's zone and server id are set first. refreshCount later reads serverZoneId, so
    // counts refreshed after this use the zone shown here.
    m_context.setServerIdentity(info.zoneId, info.serverId);
    m_labels.value(QStringLiteral("lblIP"))->setText(info.ip);
    m_labels.value(QStringLiteral("lblZone"))->setText(info.zoneName);
    m_labels.value(QStringLiteral("labfpnum"))->setText(QString::number(info.templates));
    m_labels.value(QStringLiteral("labusernum"))->setText(QString::number(info.users));
    m_labels.value(QStringLiteral("lblLogs"))->setText(QString::number(info.logs));
    m_labels.value(QStringLiteral("lblDevices"))->setText(QString::number(info.terminals));
    emit serverInformationShown();
}

void MainWindow::refreshCount(const QString& labelName, fp::Result<qint64> (*count)(Storage&, const QString&))
{
    ConsoleContext* context = &m_context;
    // The zone is captured when the refresh is requested, not when it runs. On failure, an error
    // box is shown and the label keeps its old number.
    const QString zone = m_context.serverZoneId();
    m_context.runInBackground<std::shared_ptr<fp::Result<qint64>>>(
        this, [context, zone, count] { return std::make_shared<fp::Result<qint64>>(count(context->storage(), zone)); },
        [this, labelName](std::shared_ptr<fp::Result<qint64>> value) {
            if (*value)
                m_labels.value(labelName)->setText(QString::number(**value));
            else
                MessageBox::error(this, errorText(value->error()));
        });
}

// Each refresh writes the same label that counterLabelName maps its counter to, so core reports
// and database reads share one display.
void MainWindow::refreshUserCount() { refreshCount(QStringLiteral("labusernum"), &ZoneUserCount); }
void MainWindow::refreshTemplateCount() { refreshCount(QStringLiteral("labfpnum"), &ZoneTemplateCount); }
void MainWindow::refreshLogCount() { refreshCount(QStringLiteral("lblLogs"), &ZoneLogCount); }
void MainWindow::refreshTerminalCount() { refreshCount(QStringLiteral("lblDevices"), &ZoneDeviceCount); }

// The toggle stops a running service. Otherwise it starts the service and then runs the purge. The
// caption comes from running() afterwards, not from the request, so a failed start still reads
// "Start Service".
void MainWindow::mnServiceClick()
{
    ServiceController* service = m_context.service();
    if (!service)
        return;
    if (service->running()) {
        ServiceWindow::runService(*service, ServiceMode::Stop, m_observer, this);
    } else {
        ServiceWindow::runService(*service, ServiceMode::Start, m_observer, this);
        ServiceWindow::runPurge(*service, m_observer, this);
    }
    setServiceCaption(service->running() ? QStringLiteral("Stop Service") : QStringLiteral("Start Service"));
}

// A restart happens only when the service is running. It stops then starts, with its dialogs owned
// by the given parent or, if that is null, by the window.
void MainWindow::restartService(QWidget* parent)
{
    ServiceController* service = m_context.service();
    if (!service || !service->running())
        return;
    ServiceWindow::runService(*service, ServiceMode::Stop, m_observer, parent ? parent : this);
    ServiceWindow::runService(*service, ServiceMode::Start, m_observer, parent ? parent : this);
    setServiceCaption(service->running() ? QStringLiteral("Stop Service") : QStringLiteral("Start Service"));
}

// Returns false only when there is no controller. It returns true even if the purge fails.
bool MainWindow::runHouseKeeping(QWidget* parent)
{
    ServiceController* service = m_context.service();
    if (!service)
        return false;
    ServiceWindow::runPurge(*service, m_observer, parent ? parent : this); // the window reports a failure itself
    return true;
}

// Returns nullopt without a controller. Otherwise it returns runService's result and updates the
// caption from the actual state.
std::optional<bool> MainWindow::runServiceCommand(ServiceMode mode, QWidget* parent)
{
    ServiceController* service = m_context.service();
    if (!service)
        return std::nullopt;
    const bool done = ServiceWindow::runService(*service, mode, m_observer, parent ? parent : this);
    setServiceCaption(service->running() ? QStringLiteral("Stop Service") : QStringLiteral("Start Service"));
    return done;
}

void MainWindow::setServiceCaption(const QString& caption)
{
    QAction* toggle = action(QStringLiteral("mmService"));
    toggle->setText(caption);
    // The icon follows the caption text. Only exactly "Stop Service" gives the stop icon; any
    // other text gives play.
    const bool running = caption == QStringLiteral("Stop Service");
    toggle->setIcon(style()->standardIcon(running ? QStyle::SP_MediaStop : QStyle::SP_MediaPlay));
}

void MainWindow::serviceLabel(const QString& name, const QString& text)
{
    // Only the toggle's label is applied. An empty text is ignored, so the caption never goes
    // blank.
    if (name == QString::fromLatin1(kToggleLabel) && !text.isEmpty())
        setServiceCaption(text);
}

void MainWindow::openWindow(ManagementWindow id, const QString& terminalIp)
{
    // The follow-up refreshes in afterWindow run only when openManagementWindow returns true. When
    // no terminal is given, the IP passed is "0".
    if (!openManagementWindow(id, this, m_context, terminalIp))
        return;
    afterWindow(id);
}

void MainWindow::afterWindow(ManagementWindow id)
{
    switch (id) {
    // Zone and server changes can alter the whole server information, so all of it is read again.
    // A terminal change only needs the terminal count.
    case ManagementWindow::Zone:
    case ManagementWindow::Server:
        (void)requestServerInformation();
        break;
    case ManagementWindow::Terminal:
        refreshTerminalCount();
        break;
    default:
        break;
    }
}

void MainWindow::deviceInformation()
{
    if (m_clientModel->rowCount() == 0)
        return;
    const QModelIndex current = m_clientView->currentIndex();
    // The current index belongs to the proxy and is mapped to the source row. For example, with
    // the grid sorted descending, view row 0 may be source row 3. With no current row, source row
    // 0 is used.
    const int row = current.isValid() ? m_clientModel->sortable()->mapToSource(current).row() : 0;
    openWindow(ManagementWindow::Terminal, m_clientModel->row(row).value(1).toString());
}

void MainWindow::loginTimerTick()
{
    const QDateTime now = QDateTime::currentDateTime();
    // The duration counts from m_startTime, which is set in the constructor, not at login.
    m_panels[0]->setText(loginDurationText(m_startTime, now));
    m_panels[1]->setText(dateText(now));
}

void MainWindow::addEventLine(const QString& line)
{
    m_eventList->appendPlainText(line);
}

void MainWindow::addStatusLine(const QString& line)
{
    m_statusList->appendPlainText(line);
}

namespace {

// An unknown counter gives an empty name. That name has no label, so setCounter and addToCounter
// ignore the report.
QString counterLabelName(int counter)
{
    static const QHash<int, QString> labels{
        {static_cast<int>(Counter::FingerPrints), QStringLiteral("labfpnum")},
        {static_cast<int>(Counter::BadFingerPrint), QStringLiteral("lblBadFgr")},
        {static_cast<int>(Counter::Users), QStringLiteral("labusernum")},
        {static_cast<int>(Counter::Logs), QStringLiteral("lblLogs")},
        {static_cast<int>(Counter::Terminals), QStringLiteral("lblDevices")},
        {static_cast<int>(Counter::OnlineClients), QStringLiteral("lblClient")}};
    return labels.value(counter);
}

} // namespace

void MainWindow::setCounter(int counter, qint64 value)
{
    if (QLabel* target = m_labels.value(counterLabelName(counter)))
        target->setText(QString::number(value));
}

void MainWindow::addToCounter(int counter, qint64 delta)
{
    if (QLabel* target = m_labels.value(counterLabelName(counter)))
        target->setText(QString::number(target->text().toLongLong() + delta));
}

void MainWindow::setPanelText(int panel, const QString& text)
{
    // Panel numbers outside 0–4 are ignored.
    if (panel >= 0 && panel < 5)
        m_panels[panel]->setText(text);
}

namespace {

// What the identified-user panel reads off the window thread: the user's row and the photo, decoded
// and scaled to the panel's picture.
struct UserLook {
    fp::Result<UserDetails> details = fp::makeError(fp::ErrorCode::NotFound, "not read");
    QImage photo;
};

} // namespace

void MainWindow::showIdentifiedUser(const IdentifiedUser& user)
{
    // Fields carried by the report are shown at once. The other three and the photo are cleared so
    // a previous user's values do not linger while the read runs. An empty user id stops here.
    m_labels.value(QStringLiteral("lblUserId"))->setText(user.userId);
    m_labels.value(QStringLiteral("lblUserName"))->setText(user.userName);
    m_labels.value(QStringLiteral("lblDept"))->setText(user.department);
    m_labels.value(QStringLiteral("lblSection"))->setText(user.section);
    m_photo->clear();
    for (const char* name : {"lblEmpNo", "lblIssued", "lblValid"})
        m_labels.value(QString::fromLatin1(name))->clear();
    if (user.userId.isEmpty())
        return;
    ConsoleContext* context = &m_context;
    const QString userId = user.userId;
    const QString photoPath = user.photoPath;
    // The label's fixed size, 96×120, is captured so the image can be scaled off the window
    // thread.
    const QSize box = m_photo->size();
    m_userRead.request<std::shared_ptr<UserLook>>(
        [context, userId, photoPath, box] {
            auto look = std::make_shared<UserLook>();
            look->details = identifiedUserDetails(context->storage(), userId);
            // A path that names no readable picture leaves the picture empty.
            QImage photo;
            if (!photoPath.isEmpty() && QFileInfo(photoPath).isFile() && photo.load(photoPath))
                look->photo = photo.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            return look;
        },
        [this, userId](std::shared_ptr<UserLook> look) {
            // A later identification has replaced the panel meanwhile.
            if (m_labels.value(QStringLiteral("lblUserId"))->text() != userId)
                return;
            // The photo is shown even when the details read failed.
            if (!look->photo.isNull())
                m_photo->setPixmap(QPixmap::fromImage(look->photo));
            if (!look->details)
                return;
            m_labels.value(QStringLiteral("lblEmpNo"))->setText(look->details->empNo);
            m_labels.value(QStringLiteral("lblIssued"))->setText(look->details->issued);
            m_labels.value(QStringLiteral("lblValid"))->setText(look->details->valid);
        });
}

void MainWindow::showClients(const QStringList& clients)
{
    // The count and the action state first follow the report's list. After a successful database
    // read, both are taken from the rows actually loaded.
    m_labels.value(QStringLiteral("lblClient"))->setText(QString::number(clients.size()));
    action(QStringLiteral("DeviceInformation1"))->setEnabled(!clients.isEmpty());
    ConsoleContext* context = &m_context;
    m_clientRead.request<std::shared_ptr<fp::Result<QList<QVariantList>>>>(
        [context] { return std::make_shared<fp::Result<QList<QVariantList>>>(onlineClientRows(context->storage())); },
        [this](std::shared_ptr<fp::Result<QList<QVariantList>>> rows) {
            if (!*rows)
                return; // the read failed: the count above stands
            m_clientModel->setRows(**rows);
            m_labels.value(QStringLiteral("lblClient"))->setText(QString::number(m_clientModel->rowCount()));
            action(QStringLiteral("DeviceInformation1"))->setEnabled(m_clientModel->rowCount() > 0);
        });
}

void MainWindow::showTransactions(const QList<TransactionRow>& rows)
{
    QList<QVariantList> values;
    values.reserve(rows.size());
    // The column order here must match the header list in buildTransactionGrid.
    for (const TransactionRow& row : rows)
        values.append({row.glogId, row.date, row.time, row.userId, row.userName, row.devIp, row.devId, row.depName,
                       row.secName, row.svrName, row.zoneName});
    m_transactionModel->setRows(std::move(values));
}

void MainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Minimising hides the window into the notification area, where there is one.
    if (event->type() == QEvent::WindowStateChange && isMinimized() && m_tray && m_tray->isVisible())
        QMetaObject::invokeMethod(this, &QWidget::hide, Qt::QueuedConnection);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // After the first confirmed close, further close events are accepted without asking again.
    if (m_closing) {
        event->accept();
        return;
    }
    if (!MessageBox::confirm(this, QString::fromLatin1(kExitQuestion))) {
        // If the operator declines, the event is ignored and the window stays open with its timer
        // running.
        event->ignore();
        return;
    }
    m_closing = true;
    // Teardown runs in this order: stop the timer, stop a running service, hide the tray icon,
    // accept the event, then emit closed.
    m_loginTimer.stop();
    // A running service is stopped in its window, in order, before the program ends.
    if (ServiceController* service = m_context.service(); service && service->running())
        ServiceWindow::runService(*service, ServiceMode::Stop, m_observer, this);
    if (m_tray)
        m_tray->hide();
    event->accept();
    emit closed();
}

} // namespace tavo::console

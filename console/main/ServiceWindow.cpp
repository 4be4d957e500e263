/*
 * Shows a modal progress dialog while a piece of work runs on a thread of its own. The constructor
 * builds either the service-control labels and progress bar or the two purge labels, and connects
 * the observer's label and progress signals to them. The first show posts run, which starts the
 * thread under a wait cursor. The thread's finished signal, queued back, stores the result and
 * accepts the dialog. runService and runPurge wrap this in a blocking exec and return the work's
 * result.
 */
#include "ServiceWindow.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include "ConsoleObserver.h"
#include "ServiceController.h"
#include "ServiceTexts.h"

namespace tavo::console {

ServiceWindow::ServiceWindow(Kind kind, ConsoleObserver& observer, std::function<bool()> work, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_work(std::move(work))
{
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    if (kind == Kind::ServicesControl) {
        setObjectName(QStringLiteral("frmService"));
        setWindowTitle(QStringLiteral("Services Control"));
        // Labels are keyed by the name the observer sends, not by object name, and setLabel finds
        // them by that key.
        layout->addWidget(addLabel(QString::fromLatin1(kTitleLabel), QStringLiteral("lblTitle")));
        layout->addWidget(addLabel(QString::fromLatin1(kStatusLabel), QStringLiteral("lblStatus")));
        auto* counter = new QHBoxLayout;
        counter->addStretch(1);
        counter->addWidget(addLabel(QStringLiteral("counter"), QStringLiteral("lblCounter")));
        counter->addWidget(addLabel(QStringLiteral("slash"), QStringLiteral("lblSlash")));
        counter->addWidget(addLabel(QStringLiteral("total"), QStringLiteral("lblTotal")));
        layout->addLayout(counter);
        m_progress = new QProgressBar;
        m_progress->setObjectName(QStringLiteral("ProgressBar1"));
        m_progress->setRange(0, 100);
        m_progress->setValue(0);
        layout->addWidget(m_progress);
        // The title label is looked up only after insertion, so the bold font relies on addLabel
        // having stored it under kTitleLabel.
        QFont bold = m_labels.value(QString::fromLatin1(kTitleLabel))->font();
        bold.setBold(true);
        m_labels.value(QString::fromLatin1(kTitleLabel))->setFont(bold);
    } else {
        setObjectName(QStringLiteral("frmHouseKeeping"));
        setWindowTitle(QStringLiteral("House Keeping"));
        layout->addWidget(addLabel(QString::fromLatin1(kPurgeTitleLabel), QStringLiteral("lblPurgeTitle")));
        layout->addWidget(addLabel(QString::fromLatin1(kPurgeWaitLabel), QStringLiteral("lblPurgeWait")));
        // The texts are there from the start; the purge itself replaces and clears them.
        setLabel(QString::fromLatin1(kPurgeTitleLabel), QStringLiteral("Transaction is being purged."));
        setLabel(QString::fromLatin1(kPurgeWaitLabel), QStringLiteral("Please wait ..."));
    }
    setMinimumWidth(380);
    connect(&observer, &ConsoleObserver::serviceLabelChanged, this, &ServiceWindow::setLabel);
    connect(&observer, &ConsoleObserver::serviceProgressChanged, this, &ServiceWindow::setProgress);
}

QLabel* ServiceWindow::addLabel(const QString& name, const QString& objectName)
{
    auto* label = new QLabel;
    label->setObjectName(objectName);
    label->setMinimumWidth(40);
    // Labels start hidden and setLabel shows each one only when it has non-empty text; this is why
    // the purge labels get their texts at once.
    label->hide();
    m_labels.insert(name, label);
    return label;
}

void ServiceWindow::setLabel(const QString& name, const QString& text)
{
    QLabel* label = m_labels.value(name);
    // A name this window did not create, such as a label of the other kind, is ignored.
    if (!label)
        return;
    label->setText(text);
    label->setVisible(!text.isEmpty());
}

void ServiceWindow::setProgress(int position)
{
    // The house-keeping window has no progress bar, so progress reports are dropped.
    if (!m_progress)
        return;
    m_progress->setValue(position);
}

void ServiceWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // m_started keeps a later hide and show from starting the work a second time.
    if (!m_started) {
        m_started = true;
        // Once on screen: the work starts from the event loop, as a posted call.
        QTimer::singleShot(0, this, &ServiceWindow::run);
    }
}

void ServiceWindow::run()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A thread of its own rather than the pool: a start may take a minute and must neither wait for
    // nor hold up the windows' background reads. Whatever it creates that must live on (the refresh
    // timer) is made on the controller's thread; the worker only ever posts to the window thread.
    m_worker = QThread::create([this] { m_result = m_work ? m_work() : true; });
    m_worker->setObjectName(QStringLiteral("ServiceWindow"));
    connect(m_worker, &QThread::finished, this, &ServiceWindow::finished, Qt::QueuedConnection);
    m_worker->start();
}

void ServiceWindow::finished()
{
    // The signal arrives queued and the thread may still be ending; wait makes sure it has ended
    // before m_result is read.
    m_worker->wait();
    m_succeeded = m_result;
    QApplication::restoreOverrideCursor();
    // m_done lets reject close the window and tells the destructor that the cursor is already
    // restored.
    m_done = true;
    accept();
}

ServiceWindow::~ServiceWindow()
{
    if (m_worker) {
        m_worker->wait();
        // The override cursor that run pushed is still in place only if finished never ran.
        if (!m_done)
            QApplication::restoreOverrideCursor();
        delete m_worker;
    }
}

void ServiceWindow::reject()
{
    // Escape and the close button call reject, which does nothing until the work is done.
    if (m_done)
        QDialog::reject();
}

bool ServiceWindow::runService(ServiceController& service, ServiceMode mode, ConsoleObserver& observer, QWidget* parent)
{
    ServiceWindow window(Kind::ServicesControl, observer, [&service, mode] { return service.StartService(mode); },
                         parent);
    window.exec();
    return window.succeeded();
}

bool ServiceWindow::runPurge(ServiceController& service, ConsoleObserver& observer, QWidget* parent)
{
    ServiceWindow window(Kind::HouseKeeping, observer, [&service] { return service.PurgeTransaction(); }, parent);
    window.exec();
    return window.succeeded();
}

} // namespace tavo::console

/*
 * Builds a modal dialog that shows one user's fingerprint templates and drives a
 * TemplateWindowModel. The toolbar actions and the grid's context menu call the model's enroll,
 * replace, remove and import operations. The model's signals then flow back to refill the grid,
 * show progress, set the busy cursor and enable or disable commands. One process-wide
 * DuplicateFingerCheck, guarded by a mutex, is handed to every dialog built on the same storage.
 * Closing always goes through reject, which waits while the model is busy and, when closing is not
 * allowed, offers enrollment before declining it.
 */
#include "TemplateWindow.h"

#include <QAction>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QProgressBar>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include <memory>
#include <mutex>

#include "ConsoleContext.h"
#include "DuplicateFingerCheck.h"
#include "MessageBox.h"
#include "RowTableModel.h"
#include "SettingsStore.h"
#include "UserWindowModel.h"

namespace tavo::console {

namespace {
// Guards sharedStorage and sharedInstance together, so the pair never disagrees about which
// storage the check belongs to.
std::mutex sharedMutex;
// Compared only by address to tell whether the cached check was built for the storage passed in;
// it is never read through here.
Storage* sharedStorage = nullptr;
std::unique_ptr<DuplicateFingerCheck> sharedInstance;
} // namespace

DuplicateFingerCheck& TemplateWindow::sharedCheck(Storage& storage)
{
    std::lock_guard lock(sharedMutex);
    // A check is built on the first call or when a different storage object arrives. For example,
    // A then A returns one instance, but a later B replaces it and destroys A's, so a reference
    // kept from before the switch no longer refers to a live check.
    if (!sharedInstance || sharedStorage != &storage) {
        sharedInstance = std::make_unique<DuplicateFingerCheck>(storage);
        sharedStorage = &storage;
    }
    return *sharedInstance;
}

void TemplateWindow::forgetSharedCheck()
{
    std::lock_guard lock(sharedMutex);
    // After this the next sharedCheck call builds a fresh instance, whatever storage it is given.
    sharedInstance.reset();
    sharedStorage = nullptr;
}

// sharedCheck runs in the member initializer, before any widget exists. The lambda captures the
// context by reference, so the context must outlive the model that calls it.
TemplateWindow::TemplateWindow(ConsoleContext& context, const QString& userId, QWidget* parent)
    : QDialog(parent),
      m_model(context.storage(), sharedCheck(context.storage()), [&context] { return UserWindowModel::liveOf(context); },
              userId, context.settings().folder())
{
    setWindowTitle(QStringLiteral("User Fingerprint Template Management"));
    setObjectName(QStringLiteral("TfrmTemplate"));
    resize(760, 480);
    auto* layout = new QVBoxLayout(this);

    auto* tools = new QToolBar(this);
    m_enroll = tools->addAction(QStringLiteral("Enroll New"));
    m_enroll->setObjectName(QStringLiteral("tBtnAdd"));
    m_replace = tools->addAction(QStringLiteral("Replace"));
    m_replace->setObjectName(QStringLiteral("tBtnEdit"));
    m_delete = tools->addAction(QStringLiteral("Delete"));
    m_delete->setObjectName(QStringLiteral("tBtnDelete"));
    m_import = tools->addAction(QStringLiteral("Import ISO"));
    m_import->setObjectName(QStringLiteral("tBtnImport"));
    tools->addSeparator();
    m_exit = tools->addAction(QStringLiteral("Exit"));
    m_exit->setObjectName(QStringLiteral("tBtnExit"));
    layout->addWidget(tools);

    auto* info = new QFormLayout;
    auto* user = new QLabel(m_model.userId(), this);
    auto* name = new QLabel(this);
    m_total = new QLabel(this);
    m_total->setObjectName(QStringLiteral("lblTotal"));
    m_mode = new QLabel(this);
    m_mode->setObjectName(QStringLiteral("lblMode"));
    info->addRow(QStringLiteral("User ID :"), user);
    info->addRow(QStringLiteral("Name :"), name);
    info->addRow(QStringLiteral("Enrolled Templates :"), m_total);
    info->addRow(QStringLiteral("Checking Mode :"), m_mode);
    layout->addLayout(info);

    auto* progress = new QHBoxLayout;
    m_progressLabel = new QLabel(QStringLiteral("Progress :"), this);
    m_progressLabel->setObjectName(QStringLiteral("lblPro"));
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("PGBar"));
    // The 0 to 100 range matches the percent values that progressChanged delivers.
    m_bar->setRange(0, 100);
    m_status = new QLabel(QStringLiteral("Waiting..."), this);
    m_status->setObjectName(QStringLiteral("lblStatus"));
    progress->addWidget(m_progressLabel);
    progress->addWidget(m_bar, 1);
    progress->addWidget(m_status);
    layout->addLayout(progress);

    m_rows = new RowTableModel({QStringLiteral("Finger Index"), QStringLiteral("Template"), QStringLiteral("Register Date"),
                                QStringLiteral("Valid")},
                               this);
    m_grid = new QTableView(this);
    m_grid->setModel(m_rows);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    // The context menu reuses the toolbar's QAction objects, so enableCommands governs both places
    // at once.
    m_grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_grid->addActions({m_enroll, m_replace, m_delete});
    layout->addWidget(m_grid, 1);

    connect(m_enroll, &QAction::triggered, &m_model, &TemplateWindowModel::enrollNew);
    // Replace gets currentRow(), which can be -1 only when there are no templates, and then this
    // action is disabled.
    connect(m_replace, &QAction::triggered, this, [this] { m_model.replace(currentRow()); });
    connect(m_delete, &QAction::triggered, this, &TemplateWindow::deleteCurrent);
    connect(m_import, &QAction::triggered, this, [this] {
        const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Import ISO"), {},
                                                          QStringLiteral("ISO/IEC 19794-2 (*.iso *.ist *.bin);;All (*)"));
        if (!path.isEmpty())
            importIsoFile(path);
    });
    connect(m_exit, &QAction::triggered, this, &TemplateWindow::reject);
    connect(&m_model, &TemplateWindowModel::rowsChanged, this, &TemplateWindow::showRows);
    connect(&m_model, &TemplateWindowModel::busyChanged, this, [this](bool busy) {
        enableCommands();
        if (busy)
            setCursor(Qt::BusyCursor);
        else
            unsetCursor();
    });
    // An empty status falls back to the "Waiting..." text, so the label never shows blank while
    // visible.
    connect(&m_model, &TemplateWindowModel::progressShown, this, [this](bool visible, const QString& status) {
        m_progressLabel->setVisible(visible);
        m_status->setVisible(visible);
        m_status->setText(status.isEmpty() ? QStringLiteral("Waiting...") : status);
        m_bar->setVisible(visible);
    });
    // A percent update hides the status text and shows only the bar. A later progressShown makes
    // the text visible again.
    connect(&m_model, &TemplateWindowModel::progressChanged, this, [this](int percent) {
        m_status->setVisible(false);
        m_bar->setVisible(true);
        m_bar->setValue(percent);
    });
    connect(&m_model, &TemplateWindowModel::failed, this, [this](const QString& text) { MessageBox::error(this, text); });

    // The progress widgets stay hidden until the model first reports progress.
    m_progressLabel->hide();
    m_status->hide();
    m_bar->hide();
    // The name and mode labels are filled only when show() returns true; otherwise they stay
    // empty.
    if (m_model.show()) {
        name->setText(m_model.userName());
        m_mode->setText(checkModeLabel(m_model.checkMode()));
    }
    enableCommands();
}

TemplateWindow::~TemplateWindow() = default;

int TemplateWindow::currentRow() const
{
    const QModelIndex current = m_grid->selectionModel()->currentIndex();
    // The grid uses m_rows directly, with no proxy, so a view row is a model row. With no current
    // index, 3 templates give 0 and none give -1.
    return current.isValid() ? current.row() : (m_model.templateCount() > 0 ? 0 : -1);
}

void TemplateWindow::showRows()
{
    QList<QVariantList> rows;
    for (const TemplateRow& row : m_model.rows())
        rows << QVariantList{row.index, row.data, row.date.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), row.valid};
    m_rows->setRows(rows);
    m_total->setText(QString::number(m_model.templateCount()));
    // After each refill the first row becomes current, so Replace and Delete have a target without
    // a click.
    if (!rows.isEmpty())
        m_grid->selectionModel()->setCurrentIndex(m_rows->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    enableCommands();
}

void TemplateWindow::enableCommands()
{
    // Enroll and Import need only an idle model. Replace and Delete also need at least one
    // template.
    const bool idle = !m_model.busy();
    const bool hasRows = m_model.templateCount() > 0;
    m_enroll->setEnabled(idle);
    m_import->setEnabled(idle);
    m_replace->setEnabled(idle && hasRows);
    m_delete->setEnabled(idle && hasRows);
}

void TemplateWindow::deleteCurrent()
{
    const int row = currentRow();
    // Checked again here because deleteCurrent is public and can be called while its action is
    // disabled.
    if (row < 0 || m_model.busy())
        return;
    if (MessageBox::confirm(this, QStringLiteral("\r\nDo you want to delete ?")))
        m_model.remove(row);
}

void TemplateWindow::importIsoFile(const QString& path) { m_model.importIso(path); }

void TemplateWindow::reject()
{
    // The enrollment program or the check is still at work: the window waits for it.
    if (m_model.busy())
        return;
    // When closing is allowed the dialog simply closes. Otherwise the user chooses to enroll now
    // or to decline.
    if (m_model.closeAllowed())
        return QDialog::reject();
    if (MessageBox::confirm(this, QStringLiteral("You have to enroll at least one fingerprint for this user.\n\r"
                                                 "Ortherwise this user will be deleted.\n\rDo you want to enroll now ?"))) {
        // Accepting starts an enrollment and keeps the dialog open.
        m_model.enrollNew();
        return;
    }
    // Declining is recorded before the dialog closes. UserWindow::openTemplates reads
    // deleteUserRequested afterwards to decide whether to delete the user.
    m_model.declineEnroll();
    QDialog::reject();
}

} // namespace tavo::console

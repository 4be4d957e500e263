/*
 * Builds the "Terminal Management" window on top of MasterDataWindow and drives it from the
 * TerminalModel it owns. The model's listChanged and recordChanged signals redraw the table, the
 * server box and the panels through showList and showRecord. takeEdits copies the typed values
 * back into the model's record before a read or a save. The window sets m_showing around selection
 * changes it makes itself, so that the table does not report them back to the model as the
 * operator's choice. Save is routed through the model's read-then-store path instead of the
 * pattern's own save. Exit reloads the admitted-terminal list before the window closes.
 */
#include "TerminalWindow.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>

#include "ConsoleContext.h"
#include "EnableKeyRule.h"
#include "LookupBox.h"
#include "RowTableModel.h"
#include "ServiceController.h"

#include <QThreadPool>

namespace tavo::console {
namespace {

// Builds the model's callbacks from the console context. Both lambdas capture the context by
// reference, so the context must outlive the model that holds them. The reload does nothing when
// the context has no service controller, and its result is discarded. infoPort and readTimeoutMs
// keep their defaults.
TerminalActions actionsOf(ConsoleContext& context)
{
    TerminalActions actions;
    actions.sysLog = [&context](const QString& line) { context.writeSysLog(line); };
    actions.reloadAdmittedTerminals = [&context] {
        if (ServiceController* service = context.service())
            (void)service->reloadValidTerminals(context.serverId());
    };
    return actions;
}

// Applies the Enable box's key rule to the keys typed into it.
class EnableKeyFilter : public QObject {
public:
    // The filter is parented to the box and installs itself, so it is destroyed with the box.
    // build only has to create it and can drop the pointer.
    explicit EnableKeyFilter(QComboBox* box) : QObject(box), m_box(box) { box->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Returning false lets every other event, and key presses on any other object, reach the
        // box untouched.
        if (watched != m_box || event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        // Ctrl+P types character 16 on some platforms and nothing on others.
        QString typed = key->text();
        // The modifiers must be exactly Control, so Ctrl+Shift+P is not mapped to character 16 and
        // keeps whatever text Qt gave it.
        if (key->key() == Qt::Key_P && key->modifiers() == Qt::ControlModifier)
            typed = QString(QChar(16));
        // enableBoxKey decides from the typed text and the box's current text. No outcome means
        // the key is not handled here and goes on to the combo box as usual.
        const auto outcome = enableBoxKey(typed, m_box->currentText());
        if (!outcome)
            return false;
        // If findText finds no item it returns -1, and the box is left with no selection. When
        // passOn is false, returning true swallows the key, so the combo box's own key search does
        // not undo the choice.
        m_box->setCurrentIndex(m_box->findText(outcome->boxText));
        return !outcome->passOn;
    }

private:
    QComboBox* m_box;
};

// A framed label that mirrors an edit widget's value. The minimum width keeps empty panels from
// collapsing.
QLabel* valueLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setMinimumWidth(160);
    label->setFrameShape(QFrame::StyledPanel);
    return label;
}

} // namespace

// selectIp defaults to "0", which leaves the selection unchanged. The base gets the model, the key
// "Device" and a sys-log sink that writes through the same context.
TerminalWindow::TerminalWindow(ConsoleContext& context, QWidget* parent, const QString& selectIp)
    : MasterDataWindow(m_model, QStringLiteral("Device"), [&context](const QString& l) { context.writeSysLog(l); }, parent),
      m_model(context.storage(), actionsOf(context), this)
{
    build(selectIp);
}

// This constructor takes storage and explicit callbacks in place of a console context. The same
// sysLog callback is handed to both the base and the model.
TerminalWindow::TerminalWindow(Storage& storage, TerminalActions actions, QWidget* parent, const QString& selectIp)
    : MasterDataWindow(m_model, QStringLiteral("Device"), actions.sysLog, parent), m_model(storage, actions, this)
{
    build(selectIp);
}

void TerminalWindow::build(const QString& selectIp)
{
    setWindowTitle(QString::fromLatin1(admin::kTerminalCaption));
    resize(900, 560);

    auto* panel = new QHBoxLayout;
    auto* editBox = new QGroupBox(this);
    auto* editForm = new QFormLayout(editBox);
    m_ip = new QLineEdit(editBox);
    m_ip->setObjectName(QStringLiteral("dbIP"));
    // Fifteen characters is the length of the longest dotted IPv4 address, for example
    // 255.255.255.255.
    m_ip->setMaxLength(15);
    m_ipText = valueLabel(editBox);
    m_id = new QLineEdit(editBox);
    m_id->setObjectName(QStringLiteral("dbID"));
    m_id->setMaxLength(2);
    // The validator admits zero to two digits. "", "7" and "42" can be typed, but "4a" and "123"
    // cannot.
    m_id->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,2}")), m_id));
    m_idText = valueLabel(editBox);
    m_read = new QPushButton(QStringLiteral("Read Terminal Details"), editBox);
    m_read->setObjectName(QStringLiteral("btnRetrieve"));
    // Puts an edit widget beside the label that mirrors its value, so both share one form row.
    auto pair = [](QWidget* a, QWidget* b) {
        auto* row = new QHBoxLayout;
        row->addWidget(a);
        row->addWidget(b);
        return row;
    };
    editForm->addRow(QStringLiteral("IP Address :"), pair(m_ip, m_ipText));
    editForm->addRow(QStringLiteral("ID :"), pair(m_id, m_idText));
    editForm->addRow(QString(), m_read);

    auto* details = new QGroupBox(QStringLiteral(" Terminal Details "), this);
    auto* detailForm = new QFormLayout(details);
    m_valid = new QComboBox(details);
    m_valid->setObjectName(QStringLiteral("dbValid"));
    // "Y" and "N" must match the valid text stored in records. showRecord and the key filter both
    // pick the item by findText, so any other stored value selects nothing.
    m_valid->addItems({QStringLiteral("Y"), QStringLiteral("N")});
    new EnableKeyFilter(m_valid);
    m_validText = valueLabel(details);
    // Serial number and firmware have labels but no edit boxes, so their values come only from the
    // record.
    m_serial = valueLabel(details);
    m_modelBox = new QLineEdit(details);
    m_modelBox->setObjectName(QStringLiteral("dbModel"));
    m_modelBox->setMaxLength(50);
    m_modelText = valueLabel(details);
    m_firmware = valueLabel(details);
    detailForm->addRow(QStringLiteral("Enable :"), pair(m_valid, m_validText));
    detailForm->addRow(QStringLiteral("Serial No :"), m_serial);
    detailForm->addRow(QStringLiteral("Model :"), pair(m_modelBox, m_modelText));
    detailForm->addRow(QStringLiteral("Firmware Ver.:"), m_firmware);

    auto* serverGroup = new QGroupBox(this);
    auto* serverForm = new QFormLayout(serverGroup);
    m_server = new LookupBox(serverGroup);
    m_server->setObjectName(QStringLiteral("dblServer"));
    m_serverText = valueLabel(serverGroup);
    m_zone = valueLabel(serverGroup);
    serverForm->addRow(QStringLiteral("Server :"), pair(m_server, m_serverText));
    serverForm->addRow(QStringLiteral("Zone :"), m_zone);

    panel->addWidget(editBox);
    panel->addWidget(details);
    panel->addWidget(serverGroup);
    contentLayout()->addLayout(panel);

    // The header order must match the order of the values showList appends for each row.
    m_rows = new RowTableModel({QStringLiteral("ID"), QStringLiteral("Serial No."), QStringLiteral("IP"), QStringLiteral("Model"),
                                QStringLiteral("Enable"), QStringLiteral("Firmware Ver."), QStringLiteral("Server"),
                                QStringLiteral("Zone")},
                               this);
    m_list = new QTableView(this);
    m_list->setObjectName(QStringLiteral("cxGrid1"));
    m_list->setModel(m_rows);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_list->verticalHeader()->hide();
    m_list->setContextMenuPolicy(Qt::ActionsContextMenu);
    // These are the toolbar's own QAction objects, so the context menu shares their enabled state
    // and their handlers.
    m_list->addActions({toolBar().addAction(), toolBar().editAction(), toolBar().deleteAction()});
    contentLayout()->addWidget(m_list, 1);

    // Registers the list for browse mode and the boxes for edit mode. The IP and ID boxes also get
    // field names, so a field problem naming "ip" or "id" can be matched to its box.
    addBrowseWidget(m_list);
    addEditWidget(m_ip, QStringLiteral("ip"));
    addEditWidget(m_id, QStringLiteral("id"));
    addEditWidget(m_valid);
    addEditWidget(m_modelBox);
    addEditWidget(m_server);
    for (QWidget* label : {m_ipText, m_idText, m_validText, m_modelText, m_serverText})
        addReadOnlyLabel(label);
    setFirstEditWidget(m_ip);

    connect(&m_model, &TerminalModel::listChanged, this, &TerminalWindow::showList);
    connect(&m_model, &TerminalModel::recordChanged, this, &TerminalWindow::showRecord);
    connect(&m_model, &TerminalModel::captionChanged, this, &QWidget::setWindowTitle);
    // While a read runs, the whole toolbar is disabled and the busy cursor shows. When the read
    // ends, the read button comes back only if the pattern is still editing.
    connect(&m_model, &TerminalModel::readingChanged, this, [this](bool reading) {
        toolBar().setEnabled(!reading);
        m_read->setEnabled(!reading && pattern().editing());
        if (reading)
            setCursor(Qt::BusyCursor);
        else
            unsetCursor();
    });
    connect(m_list->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& index) {
                // m_showing is set while the window itself changes the selection, so only the
                // operator's clicks move the model's current row.
                if (!m_showing)
                    m_model.setCurrentRow(index.row());
            });
    // The zone label follows the server box, whether the operator or the shown record moved it.
    auto showZone = [this] {
        const qint64 key = m_server->key();
        // A key of 0 or less means no server is chosen. The zone is then cleared instead of being
        // looked up.
        m_zone->setText(key > 0 ? m_model.zoneOfServer(QString::number(key)) : QString());
    };
    connect(m_server, &LookupBox::keyChanged, this, showZone);
    connect(m_server, &QComboBox::currentIndexChanged, this, showZone);
    connect(m_read, &QPushButton::clicked, this, [this] {
        // The typed IP and ID are copied into the model's record first, so the read uses what is
        // on screen and not the last stored values.
        takeEdits();
        m_model.readDetails();
    });
    connect(&pattern(), &MasterDataPattern::modeChanged, this, [this](EditMode mode) {
        // The read button is usable only in edit mode, and the handler for readingChanged follows
        // the same rule.
        m_read->setEnabled(mode == EditMode::Edit);
    });
    // Save reads the terminal first; the pattern's own save does not fit that order.
    disconnect(toolBar().saveAction(), nullptr, &pattern(), nullptr);
    connect(toolBar().saveAction(), &QAction::triggered, this, &TerminalWindow::saveClicked);
    // Exit reloads the admitted-terminal list; the title bar's close button does not.
    disconnect(toolBar().exitAction(), nullptr, this, nullptr);
    // The reload is called directly on this thread before close, so the busy cursor covers the
    // whole time it takes.
    connect(toolBar().exitAction(), &QAction::triggered, this, [this] {
        setCursor(Qt::BusyCursor);
        m_model.exitReload();
        unsetCursor();
        close();
    });

    start();
    // The selection is made last, after start() and after every connection is in place, so the
    // record it selects reaches the widgets through recordChanged.
    m_model.selectIp(selectIp);
}

void TerminalWindow::showList()
{
    // Each row's values follow the header order. m_showing around setRows keeps the selection
    // signals that the reset fires from moving the model.
    QList<QVariantList> rows;
    for (const admin::TerminalRow& r : m_model.rows())
        rows.append({r.record.devId, r.record.serialNumber, r.record.ip, r.record.model, r.record.valid, r.record.firmware,
                     r.serverName, r.zoneName});
    m_showing = true;
    m_rows->setRows(rows);
    m_showing = false;
    QList<QPair<qint64, QString>> servers;
    for (const admin::ServerChoice& s : m_model.servers())
        servers.append({s.id.toLongLong(), s.name});
    // Server ids are converted with toLongLong, so an id that is not a number becomes key 0.
    m_server->setEntries(servers);
}

void TerminalWindow::showRecord()
{
    // Both each edit widget and its mirror label are filled, so either mode shows the same values.
    // While editing, record() is the edited copy.
    const admin::TerminalRecord& r = m_model.record();
    m_ip->setText(r.ip);
    m_ipText->setText(r.ip);
    m_id->setText(r.devId);
    m_idText->setText(r.devId);
    m_valid->setCurrentIndex(m_valid->findText(r.valid));
    m_validText->setText(r.valid);
    m_serial->setText(r.serialNumber);
    m_modelBox->setText(r.model);
    m_modelText->setText(r.model);
    m_firmware->setText(r.firmware);
    m_server->setKey(r.serverId.toLongLong());
    m_serverText->setText(m_model.serverName(r.serverId));
    m_zone->setText(m_model.zoneOfServer(r.serverId));
    // In browse mode the table row is re-selected to match the model, with m_showing set so the
    // selection does not echo back. In edit mode the list is left alone.
    if (!pattern().editing() && m_model.currentRow() >= 0) {
        m_showing = true;
        m_list->selectRow(m_model.currentRow());
        m_showing = false;
    }
}

void TerminalWindow::takeEdits()
{
    // Copies the operator's input into the model's record, which is the edited copy while editing.
    // IP and ID are trimmed, but the model text is taken as typed.
    admin::TerminalRecord& r = m_model.record();
    r.ip = m_ip->text().trimmed();
    r.devId = m_id->text().trimmed();
    r.valid = m_valid->currentText();
    r.model = m_modelBox->text();
    // Key 12 gives "12". An empty box, key 0 or below, gives "0".
    r.serverId = m_server->key() > 0 ? QString::number(m_server->key()) : QStringLiteral("0");
}

void TerminalWindow::saveClicked()
{
    takeEdits();
    // The callback may run only after the terminal has been read. If the terminal was stored,
    // cancel returns the pattern to browse mode. Otherwise the window stays in edit mode with the
    // operator's input.
    m_model.save([this](bool stored) {
        if (stored)
            pattern().cancel(); // back to browse mode; the model has already re-read the list
    });
}

// waitForDone blocks on every task in the application's global pool, not only on this window's
// tasks.
TerminalWindow::~TerminalWindow()
{
    // A read or dump still running ends before the window's model goes.
    QThreadPool::globalInstance()->waitForDone();
}

} // namespace tavo::console

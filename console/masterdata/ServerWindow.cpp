/*
 * Builds the server management window on top of `MasterDataWindow`: a grid over the model's list,
 * plus a detail area where each editable field has a read-only label and an edit widget in the
 * same layout cell. Typed values flow into `model.pending()` only while the pattern is editing.
 * The model's signals flow back into `showRecord`, into the zone box entries and into the grid's
 * current row. `serversChanged` is forwarded to the context's shared lists as a "qryServer"
 * change. `start()` runs only after all of this wiring is in place.
 */
#include "ServerWindow.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

#include "ConsoleContext.h"
#include "DbSettings.h"
#include "MasterDataSupport.h"
#include "MasterDataWidgets.h"
#include "MessageBox.h"
#include "ServerIdentity.h"
#include "SettingsStore.h"
#include "ZoneLookupBox.h"

namespace tavo::console {
namespace {

// The address this machine goes by as a server: the LocalIp setting, else its first non-loopback IPv4.
QString thisMachinesIp(SettingsStore& settings)
{
    // The settings must be opened before the read, and they are closed again right after it.
    settings.RegOpen(QString::fromLatin1(kSettingsKey));
    const QString configured = settings.RegRead(QString::fromLatin1(kSettingsSection), QStringLiteral("LocalIp"));
    settings.RegClose();
    return resolveLocalIp(QString(), configured);
}

} // namespace

// The settings are consulted only when the caller passes no address; a non-empty `proposedIp` is
// used exactly as given.
ServerWindow::ServerWindow(ConsoleContext& context, QWidget* parent, const QString& proposedIp)
    : MasterDataWindow(m_model, QStringLiteral("Server"), [&context](const QString& line) { context.writeSysLog(line); },
                       parent),
      m_model(context.storage(), proposedIp.isEmpty() ? thisMachinesIp(context.settings()) : proposedIp),
      m_grid(makeGrid(&m_model.list(), this, QStringLiteral("grdServer"))), m_ip(new QLabel(this)),
      m_ipEdit(new QLineEdit(this)), m_name(new QLabel(this)), m_nameEdit(new QLineEdit(this)), m_zone(new QLabel(this)),
      m_zoneBox(new ZoneLookupBox(this)), m_remark(new RemarkEdit(100, this)), m_date(new QLabel(this))
{
    setWindowTitle(QStringLiteral("Server Management"));
    resize(860, 560);
    m_ipEdit->setObjectName(QStringLiteral("dbIP"));
    m_nameEdit->setObjectName(QStringLiteral("dbName"));
    m_zoneBox->setObjectName(QStringLiteral("dblZone"));
    m_zone->setObjectName(QStringLiteral("lblZone"));
    m_remark->setObjectName(QStringLiteral("dbRemark"));
    m_remark->setMaximumHeight(60);
    m_grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    // The grid's right-click menu reuses the toolbar's own add, edit and delete actions, so both
    // places trigger the same handlers.
    m_grid->addActions({toolBar().addAction(), toolBar().editAction(), toolBar().deleteAction()});

    auto* detail = new QGridLayout;
    detail->addWidget(new QLabel(QStringLiteral("Server IP :"), this), 0, 0);
    // The label and the edit widget share cell (0, 1); the registrations below sort them into
    // read-only and edit widgets. The name and zone rows follow the same pattern.
    detail->addWidget(m_ip, 0, 1);
    detail->addWidget(m_ipEdit, 0, 1);
    detail->addWidget(new QLabel(QStringLiteral("Server Name :"), this), 1, 0);
    detail->addWidget(m_name, 1, 1);
    detail->addWidget(m_nameEdit, 1, 1);
    detail->addWidget(new QLabel(QStringLiteral("Zone :"), this), 2, 0);
    detail->addWidget(m_zone, 2, 1);
    detail->addWidget(m_zoneBox, 2, 1);
    detail->addWidget(new QLabel(QStringLiteral("Remark :"), this), 0, 2, Qt::AlignTop);
    detail->addWidget(m_remark, 0, 3, 2, 1);
    detail->addWidget(new QLabel(QStringLiteral("Mod. Date :"), this), 2, 2);
    detail->addWidget(m_date, 2, 3);
    detail->setColumnStretch(1, 1);
    detail->setColumnStretch(3, 1);
    contentLayout()->addLayout(detail);
    contentLayout()->addWidget(m_grid, 1);

    addBrowseWidget(m_grid);
    // "ip" is the same field key that `ServerModel::validate` returns with its problem.
    addEditWidget(m_ipEdit, QStringLiteral("ip"));
    addEditWidget(m_nameEdit, QStringLiteral("name"));
    addEditWidget(m_zoneBox, QStringLiteral("zone"));
    addReadOnlyLabel(m_ip);
    addReadOnlyLabel(m_name);
    addReadOnlyLabel(m_zone);

    connect(m_ipEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
        // `showRecord` and mode changes set these texts from code, which also fires `textChanged`.
        // The editing check keeps text set while browsing from reaching the pending record.
        if (pattern().editing())
            m_model.pending().ip = text;
    });
    connect(m_nameEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (pattern().editing())
            m_model.pending().name = text;
    });
    connect(m_remark, &QPlainTextEdit::textChanged, this, [this] {
        if (pattern().editing())
            m_model.pending().remark = m_remark->text();
    });
    // Unlike the text fields, this has no editing check: every key change writes `zoneId`, and a
    // key of 0 or below is stored as 0. The browse-mode zone label follows the box as well.
    connect(m_zoneBox, &LookupBox::keyChanged, this, [this](qint64 key) {
        m_model.pending().zoneId = key > 0 ? static_cast<int>(key) : 0;
        m_zone->setText(m_zoneBox->currentText());
    });
    connect(&m_model, &ServerModel::recordChanged, this, &ServerWindow::showRecord);
    connect(&m_model, &ServerModel::listChanged, this, [this] {
        // The zone box entries are refreshed on every list reload, so the box always holds the
        // zones read with that list.
        m_zoneBox->setEntries(lookupEntries(m_model.zones()));
        showCurrentRow(m_grid, m_model.currentRow());
    });
    connect(&m_model, &ServerModel::failed, this, [this](const QString& text) { MessageBox::error(this, text); });
    connect(&m_model, &ServerModel::serversChanged, this,
            [&context] { emit context.sharedLists().changed(QStringLiteral("qryServer")); });
    // Row changes in the grid drive `select`, which ignores a row that is already current.
    followCurrentRow(m_grid, [this](int row) { m_model.select(row); });
    // `start()` comes last so that whatever it triggers finds every connection above in place.
    start();
}

void ServerWindow::applyMode(EditMode mode)
{
    MasterDataWindow::applyMode(mode);
    // The remark is enabled only in Edit mode. It is set apart from the registered edit widgets,
    // on top of whatever the base class applies.
    m_remark->setEnabled(mode == EditMode::Edit);
}

void ServerWindow::showRecord()
{
    const bool editing = pattern().editing();
    // While editing, the pending copy is shown; while browsing, the selected record is shown, or
    // empty fields when nothing is selected.
    const ServerRecord shown = editing ? m_model.pending() : m_model.record().value_or(ServerRecord{});
    if (editing) {
        m_ipEdit->setText(shown.ip);
        m_nameEdit->setText(shown.name);
        m_zoneBox->setKey(shown.zoneId);
    } else {
        m_ip->setText(shown.ip);
        m_name->setText(shown.name);
    }
    // The zone label, remark and date are filled in both modes, from whichever record was chosen
    // above.
    m_zone->setText(m_model.zoneName(shown.zoneId));
    m_remark->setText(shown.remark);
    m_date->setText(gridDate(shown.date).toString());
}

} // namespace tavo::console

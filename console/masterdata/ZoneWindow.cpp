/*
 * Lays out the zone management window: three side-by-side lists at the top (zones, plus the
 * current zone's servers and departments), and below them a zone information group holding the
 * name, remark, date and information grid. The zone list and the information grid drive the model
 * independently, through `clickZone` and `moveInformation`. Delete is taken away from the pattern
 * and handled by `deleteZone`. Buttons, context menu entries and double-clicks open a modal
 * `ZoneAssignmentWindow` for the current zone, and the model re-reads after it closes.
 * `zonesChanged` is forwarded as a "qryZone" change on the shared lists.
 */
#include "ZoneWindow.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "ConsoleContext.h"
#include "MasterDataSupport.h"
#include "MasterDataWidgets.h"
#include "MessageBox.h"
#include "ZoneAssignmentWindow.h"

namespace tavo::console {

ZoneWindow::ZoneWindow(ConsoleContext& context, QWidget* parent)
    : MasterDataWindow(m_model, QStringLiteral("Zone Infomation"),
                       [&context](const QString& line) { context.writeSysLog(line); }, parent),
      m_context(context), m_model(context.storage()),
      m_information(makeGrid(&m_model.information(), this, QStringLiteral("grdZone"))),
      m_zoneList(makeGrid(&m_model.zoneList(), this, QStringLiteral("ZoneList"))),
      m_serverList(makeGrid(&m_model.servers(), this, QStringLiteral("ServerList"))),
      m_departmentList(makeGrid(&m_model.departments(), this, QStringLiteral("DepartList"))),
      m_lists(new QGroupBox(this)), m_name(new QLabel(this)), m_nameEdit(new QLineEdit(this)),
      m_remark(new RemarkEdit(100, this)), m_date(new QLabel(this)),
      m_serverButton(new QPushButton(QStringLiteral("Zone - Server Management"), this)),
      m_departmentButton(new QPushButton(QStringLiteral("Zone - Department Management"), this)),
      m_serverMenu(new QAction(QStringLiteral("Zone - Server Management"), this)),
      m_departmentMenu(new QAction(QStringLiteral("Zone - Department Management"), this))
{
    setWindowTitle(QStringLiteral("Zone Management"));
    resize(980, 700);
    m_nameEdit->setObjectName(QStringLiteral("dbName"));
    m_remark->setObjectName(QStringLiteral("dbRemark"));
    m_remark->setMaximumHeight(60);
    // The three side lists share one style.
    for (QTableView* list : {m_zoneList, m_serverList, m_departmentList})
        styleZoneList(list);
    m_information->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_information->addActions({toolBar().addAction(), toolBar().editAction(), toolBar().deleteAction()});
    m_zoneList->setContextMenuPolicy(Qt::ActionsContextMenu);
    // Instead of add, edit and delete, the zone list's right-click menu offers the two assignment
    // windows.
    m_zoneList->addActions({m_serverMenu, m_departmentMenu});

    auto* info = new QGroupBox(QStringLiteral(" Zone Information "), this);
    auto* infoLayout = new QGridLayout(info);
    infoLayout->addWidget(new QLabel(QStringLiteral("Zone Name :"), info), 0, 0);
    infoLayout->addWidget(m_name, 0, 1);
    // The name label and name edit share cell (0, 1); the registrations below separate them by
    // mode.
    infoLayout->addWidget(m_nameEdit, 0, 1);
    infoLayout->addWidget(new QLabel(QStringLiteral("Mod. Date :"), info), 1, 0);
    infoLayout->addWidget(m_date, 1, 1);
    infoLayout->addWidget(new QLabel(QStringLiteral("Remark :"), info), 0, 2, Qt::AlignTop);
    infoLayout->addWidget(m_remark, 0, 3, 2, 1);
    infoLayout->addWidget(m_information, 2, 0, 1, 4);
    infoLayout->setColumnStretch(1, 1);
    infoLayout->setColumnStretch(3, 2);

    auto* listsLayout = new QHBoxLayout(m_lists);
    auto* zones = new QGroupBox(QStringLiteral(" Zone "), m_lists);
    (new QVBoxLayout(zones))->addWidget(m_zoneList);
    auto* servers = new QGroupBox(QStringLiteral(" Correspondence Identification Server"), m_lists);
    auto* serversLayout = new QVBoxLayout(servers);
    serversLayout->addWidget(m_serverButton);
    serversLayout->addWidget(m_serverList);
    auto* departments = new QGroupBox(QStringLiteral(" Correspondence Department"), m_lists);
    auto* departmentsLayout = new QVBoxLayout(departments);
    departmentsLayout->addWidget(m_departmentButton);
    departmentsLayout->addWidget(m_departmentList);
    listsLayout->addWidget(zones);
    listsLayout->addWidget(servers);
    listsLayout->addWidget(departments);

    contentLayout()->addWidget(m_lists, 1);
    contentLayout()->addWidget(info, 1);

    // The whole group of side lists, buttons included, is registered as one browse widget next to
    // the information grid.
    addBrowseWidget(m_lists);
    addBrowseWidget(m_information);
    addEditWidget(m_nameEdit, QStringLiteral("name"));
    addReadOnlyLabel(m_name);

    // Delete has its own question and texts here.
    disconnect(toolBar().deleteAction(), nullptr, &pattern(), nullptr);
    // After the `disconnect` above, this is the delete action's only handler inside the pattern.
    connect(toolBar().deleteAction(), &QAction::triggered, this, &ZoneWindow::deleteZone);

    connect(m_nameEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (pattern().editing())
            m_model.pending().name = text;
    });
    connect(m_remark, &QPlainTextEdit::textChanged, this, [this] {
        if (pattern().editing())
            m_model.pending().remark = m_remark->text();
    });
    connect(&m_model, &ZoneModel::recordChanged, this, &ZoneWindow::showRecord);
    connect(&m_model, &ZoneModel::listsChanged, this, &ZoneWindow::showLists);
    connect(&m_model, &ZoneModel::failed, this, [this](const QString& text) { MessageBox::error(this, text); });
    connect(&m_model, &ZoneModel::zonesChanged, this,
            [this] { emit m_context.sharedLists().changed(QStringLiteral("qryZone")); });
    followCurrentRow(m_information, [this](int row) { m_model.moveInformation(row); });
    // `clicked` also fires when the row clicked is already current, which a current-row change
    // alone would miss. Re-clicking the same zone therefore re-reads its lists too.
    connect(m_zoneList, &QTableView::clicked, this, [this](const QModelIndex& index) { m_model.clickZone(index.row()); });
    followCurrentRow(m_zoneList, [this](int row) { m_model.clickZone(row); });
    connect(m_serverButton, &QPushButton::clicked, this, &ZoneWindow::openServers);
    connect(m_serverMenu, &QAction::triggered, this, &ZoneWindow::openServers);
    // A double-click on either side list opens the matching assignment window, like the button
    // does.
    connect(m_serverList, &QTableView::doubleClicked, this, &ZoneWindow::openServers);
    connect(m_departmentButton, &QPushButton::clicked, this, &ZoneWindow::openDepartments);
    connect(m_departmentMenu, &QAction::triggered, this, &ZoneWindow::openDepartments);
    connect(m_departmentList, &QTableView::doubleClicked, this, &ZoneWindow::openDepartments);
    start();
    // Focus starts in the zone list once `start()` has run.
    m_zoneList->setFocus();
}

void ZoneWindow::applyMode(EditMode mode)
{
    MasterDataWindow::applyMode(mode);
    const bool editing = mode == EditMode::Edit;
    // The remark is enabled with a white background only in Edit mode; otherwise it is disabled
    // with background #F9F8F7.
    m_remark->setEnabled(editing);
    m_remark->setStyleSheet(editing ? QStringLiteral("QPlainTextEdit { background: white; }")
                                    : QStringLiteral("QPlainTextEdit { background: #F9F8F7; }"));
}

void ZoneWindow::showLists()
{
    // Both grids are resynced to the model's rows, because the model moves them itself, for
    // example when a reload clicks the first zone.
    showCurrentRow(m_zoneList, m_model.zoneListRow());
    showCurrentRow(m_information, m_model.informationRow());
    // With no zones at all, the assignment buttons, side lists and menu entries are disabled.
    // `openServers` and `openDepartments` check the same condition again.
    const bool zones = m_model.hasZones();
    for (QWidget* widget : {static_cast<QWidget*>(m_serverButton), static_cast<QWidget*>(m_departmentButton),
                            static_cast<QWidget*>(m_serverList), static_cast<QWidget*>(m_departmentList)})
        widget->setEnabled(zones);
    m_serverMenu->setEnabled(zones);
    m_departmentMenu->setEnabled(zones);
}

void ZoneWindow::showRecord()
{
    const bool editing = pattern().editing();
    const ZoneRecord shown = editing ? m_model.pending() : m_model.record().value_or(ZoneRecord{});
    if (editing)
        m_nameEdit->setText(shown.name);
    else
        m_name->setText(shown.name);
    m_remark->setText(shown.remark);
    m_date->setText(gridDate(shown.date).toString());
    // The information grid is realigned because `recordChanged` can follow a row change made
    // inside the model.
    showCurrentRow(m_information, m_model.informationRow());
}

void ZoneWindow::deleteZone()
{
    // Requires a zone list that is not empty and a loaded record; otherwise the pattern's "no
    // record" message is shown.
    if (!m_model.canDelete()) {
        MessageBox::error(this, MasterDataPattern::noRecordMessage());
        return;
    }
    // Declining the question leaves everything untouched.
    if (!MessageBox::confirm(this, QStringLiteral("\r\nDo you want to delete ?")))
        return;
    m_model.deleteCurrent();
}

void ZoneWindow::openServers()
{
    if (!m_model.hasZones())
        return;
    // The dialog lives on the stack and `exec` blocks until it closes. Only then are the current
    // zone's lists read again.
    ZoneAssignmentWindow window(m_context, ZoneAssignmentModel::Kind::Servers, m_model.currentZone(), this);
    window.exec();
    m_model.afterServerWindow();
    m_zoneList->setFocus();
}

void ZoneWindow::openDepartments()
{
    if (!m_model.hasZones())
        return;
    ZoneAssignmentWindow window(m_context, ZoneAssignmentModel::Kind::Departments, m_model.currentZone(), this);
    window.exec();
    // Department moves change user totals, so this path re-reads the totals and the information
    // grid too, not just the zone's lists.
    m_model.afterDepartmentWindow();
    m_zoneList->setFocus();
}

} // namespace tavo::console

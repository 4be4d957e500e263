/*
 * Builds the departments window on the master-data pattern: a detail area, the department grid
 * with its total, and the member grid of the selected department. Moving in the grid calls
 * DepartmentModel::select, whose recordChanged refills the detail labels. listChanged moves the
 * grid cursor without calling select again. While editing, the edit controls write into the
 * model's pending record. "User ", the context menu entry and a double-click open the member
 * window modally, and the list is reloaded afterwards.
 */
#include "DepartmentWindow.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

#include "ConsoleContext.h"
#include "DepartmentMembersWindow.h"
#include "MasterDataSupport.h"
#include "MasterDataWidgets.h"
#include "MessageBox.h"
#include "ZoneLookupBox.h"

namespace tavo::console {

DepartmentWindow::DepartmentWindow(ConsoleContext& context, QWidget* parent)
    : MasterDataWindow(m_model, QStringLiteral("Department"), [&context](const QString& line) { context.writeSysLog(line); },
                       parent),
      m_context(context), m_model(context.storage()),
      m_grid(makeGrid(&m_model.list(), this, QStringLiteral("grdDepartment"))),
      m_memberGrid(makeGrid(&m_model.members(), this, QStringLiteral("grdUser"))),
      m_memberGroup(new QGroupBox(QStringLiteral(" Uers "), this)), m_name(new QLabel(this)),
      m_nameEdit(new QLineEdit(this)), m_date(new QLabel(this)), m_zone(new QLabel(this)),
      m_zoneBox(new ZoneLookupBox(this)), m_total(new QLabel(QStringLiteral("0"), this)),
      m_totalDepartments(new QLabel(QStringLiteral("0"), this))
{
    setWindowTitle(QStringLiteral("Departments Management"));
    resize(900, 680);
    m_nameEdit->setObjectName(QStringLiteral("dbDepartment"));
    m_zoneBox->setObjectName(QStringLiteral("dblZone"));
    m_zone->setObjectName(QStringLiteral("lblZone"));
    m_total->setObjectName(QStringLiteral("lblTotal"));
    m_totalDepartments->setObjectName(QStringLiteral("lblTotalDep"));
    // The toolbar command and the context menu entry are separate actions. Below, the menu entry
    // copies this one's enabled state.
    m_userAction = toolBar().addBrowseCommand(QStringLiteral("User "), QStringLiteral("tbtnUser"));
    auto* userMenuAction = new QAction(QStringLiteral("User"), this);
    m_grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_grid->addActions({toolBar().addAction(), toolBar().editAction(), toolBar().deleteAction(), userMenuAction});

    auto* detail = new QGridLayout;
    detail->addWidget(new QLabel(QStringLiteral("Department :"), this), 0, 0);
    detail->addWidget(m_name, 0, 1);
    // The read-only label and the edit control share one cell, as do m_zone and m_zoneBox below.
    // Each is registered further down as a read-only label or an edit widget.
    detail->addWidget(m_nameEdit, 0, 1);
    detail->addWidget(new QLabel(QStringLiteral("Mod. Date :"), this), 0, 2);
    detail->addWidget(m_date, 0, 3);
    detail->addWidget(new QLabel(QStringLiteral("Zone :"), this), 1, 0);
    detail->addWidget(m_zone, 1, 1);
    detail->addWidget(m_zoneBox, 1, 1);
    detail->addWidget(new QLabel(QStringLiteral("Total Users :"), this), 1, 2);
    detail->addWidget(m_total, 1, 3);
    detail->setColumnStretch(1, 1);
    detail->setColumnStretch(3, 1);
    contentLayout()->addLayout(detail);
    contentLayout()->addWidget(m_grid, 2);
    auto* count = new QHBoxLayout;
    count->addStretch();
    count->addWidget(new QLabel(QStringLiteral("Total Departments :"), this));
    count->addWidget(m_totalDepartments);
    contentLayout()->addLayout(count);
    auto* members = new QVBoxLayout(m_memberGroup);
    members->addWidget(m_memberGrid);
    contentLayout()->addWidget(m_memberGroup, 3);

    addBrowseWidget(m_grid);
    addEditWidget(m_nameEdit, QStringLiteral("name"));
    addEditWidget(m_zoneBox, QStringLiteral("zone"));
    addReadOnlyLabel(m_name);
    addReadOnlyLabel(m_zone);
    addReadOnlyLabel(m_memberGroup);

    connect(m_nameEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
        // The guard keeps text changes made outside edit mode out of the pending record.
        if (pattern().editing())
            m_model.pending().name = text;
    });
    connect(m_zoneBox, &LookupBox::keyChanged, this, [this](qint64 key) {
        // Keys of 0 or below, such as -1, are stored as 0, the "none" zone. The zone label follows
        // the box's text.
        m_model.pending().zoneId = key > 0 ? static_cast<int>(key) : 0;
        m_zone->setText(m_zoneBox->currentText());
    });
    connect(&m_model, &DepartmentModel::recordChanged, this, &DepartmentWindow::showRecord);
    connect(&m_model, &DepartmentModel::listChanged, this, [this] {
        // Zone entries are refreshed on each re-read. showCurrentRow blocks the selection signals,
        // so the model's select is not called a second time.
        m_zoneBox->setEntries(lookupEntries(m_model.zones()));
        showCurrentRow(m_grid, m_model.currentRow());
        m_totalDepartments->setText(QString::number(m_model.list().rowCount()));
        updateUserCommand();
    });
    connect(&m_model, &DepartmentModel::failed, this, [this](const QString& text) { MessageBox::error(this, text); });
    connect(&m_model, &DepartmentModel::departmentsChanged, this,
            [this] { emit m_context.sharedLists().changed(QStringLiteral("qryDepartment")); });
    followCurrentRow(m_grid, [this](int row) { m_model.select(row); });
    connect(m_userAction, &QAction::triggered, this, &DepartmentWindow::openMembers);
    connect(userMenuAction, &QAction::triggered, this, &DepartmentWindow::openMembers);
    connect(m_grid, &QTableView::doubleClicked, this, &DepartmentWindow::openMembers);
    // Qt runs slots in connection order. showRecord, connected earlier, has already updated
    // m_userAction when this copies its enabled state.
    connect(&m_model, &DepartmentModel::recordChanged, userMenuAction,
            [this, userMenuAction] { userMenuAction->setEnabled(m_userAction->isEnabled()); });
    start();
}

void DepartmentWindow::applyMode(EditMode mode)
{
    MasterDataWindow::applyMode(mode);
    // Entering edit mode disables "User ". Back in browse it is enabled again when a department is
    // selected.
    updateUserCommand();
}

void DepartmentWindow::updateUserCommand()
{
    m_userAction->setEnabled(!pattern().editing() && m_model.canOpenMembers());
}

void DepartmentWindow::showRecord()
{
    // While editing, the controls show the pending record; m_total and the member grid keep their
    // browse values.
    if (pattern().editing()) {
        const DepartmentRecord& pending = m_model.pending();
        m_nameEdit->setText(pending.name);
        m_zoneBox->setKey(pending.zoneId);
        m_zone->setText(m_zoneBox->currentText());
        m_date->setText(gridDate(pending.date).toString());
        return;
    }
    const auto& record = m_model.record();
    m_name->setText(record ? record->name : QString());
    m_date->setText(record ? gridDate(record->date).toString() : QString());
    m_zone->setText(record ? m_model.zoneName(record->zoneId) : QString());
    // select filled the member grid before emitting recordChanged, so its row count is this
    // department's user count.
    m_total->setText(QString::number(m_model.members().rowCount()));
    updateUserCommand();
}

void DepartmentWindow::openMembers()
{
    // A double-click reaches here even while the action is disabled, so the same rule is checked
    // again.
    if (pattern().editing() || !m_model.canOpenMembers())
        return;
    DepartmentMembersWindow members(m_context, m_model.record()->id, m_model.zoneName(m_model.record()->zoneId), this);
    members.exec();
    // reload returns to the same department through the model's kept key.
    m_model.reload(); // the member counts have changed
}

} // namespace tavo::console

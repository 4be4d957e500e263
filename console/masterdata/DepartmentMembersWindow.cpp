/*
 * Builds the department member window around DepartmentMembersModel: a department box, the zone
 * label, the AssignmentWidget with both user lists, and under each list a count and a type-ahead
 * search box. The model's signals update the zone label, show error boxes and refresh the two
 * counts. Typing in a search box jumps to the first matching row and completes the text. The model
 * is opened before the department box gets its entries and key, and keyChanged is connected only
 * after that, so setting the starting key does not start a second load.
 */
#include "DepartmentMembersWindow.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

#include "AssignmentWidget.h"
#include "ConsoleContext.h"
#include "LookupBox.h"
#include "MasterDataSupport.h"
#include "MasterDataWidgets.h"
#include "MessageBox.h"

namespace tavo::console {
namespace {

// A search box with its "User ID" (default) and "User Name" buttons and the list's count label.
QWidget* searchArea(QWidget* parent, QLabel* count, QLineEdit* box, QRadioButton* byName)
{
    auto* area = new QWidget(parent);
    auto* layout = new QGridLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* byId = new QRadioButton(QStringLiteral("User ID"), area);
    // The two buttons share one group, so choosing "User Name" unchecks "User ID"; only the name
    // button is read later.
    byId->setChecked(true);
    auto* group = new QButtonGroup(area);
    group->addButton(byId);
    group->addButton(byName);
    layout->addWidget(new QLabel(QStringLiteral("Total :"), area), 0, 0);
    layout->addWidget(count, 0, 1);
    layout->addWidget(box, 1, 0, 1, 2);
    layout->addWidget(byId, 2, 0);
    layout->addWidget(byName, 2, 1);
    return area;
}

} // namespace

DepartmentMembersWindow::DepartmentMembersWindow(ConsoleContext& context, int department, const QString& zoneName,
                                                 QWidget* parent)
    : QDialog(parent), m_model(context.storage()), m_departmentBox(new LookupBox(this)), m_zone(new QLabel(this)),
      m_assignment(new AssignmentWidget(m_model.lists(), QStringLiteral(" Available User "), QStringLiteral("Selected User "), this)),
      m_availableCount(new QLabel(QStringLiteral("0"), this)), m_selectedCount(new QLabel(QStringLiteral("0"), this)),
      m_availableSearch(new QLineEdit(this)), m_selectedSearch(new QLineEdit(this)),
      m_availableByName(new QRadioButton(QStringLiteral("User Name"), this)),
      m_selectedByName(new QRadioButton(QStringLiteral("User Name"), this))
{
    setWindowTitle(QStringLiteral("Department - User Management"));
    resize(820, 600);
    m_departmentBox->setObjectName(QStringLiteral("dblDepartment"));
    m_zone->setObjectName(QStringLiteral("lblZone"));
    m_availableSearch->setObjectName(QStringLiteral("edtName"));
    m_selectedSearch->setObjectName(QStringLiteral("edtName2"));

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Department :"), this));
    top->addWidget(m_departmentBox, 1);
    top->addSpacing(16);
    top->addWidget(new QLabel(QStringLiteral("Zone :"), this));
    top->addWidget(m_zone, 1);
    layout->addLayout(top);
    layout->addWidget(m_assignment, 1);
    auto* searches = new QHBoxLayout;
    searches->addWidget(searchArea(this, m_availableCount, m_availableSearch, m_availableByName));
    searches->addStretch();
    searches->addWidget(searchArea(this, m_selectedCount, m_selectedSearch, m_selectedByName));
    layout->addLayout(searches);

    connect(&m_model, &DepartmentMembersModel::zoneNameChanged, m_zone, &QLabel::setText);
    connect(&m_model, &DepartmentMembersModel::failed, this, [this](const QString& text) { MessageBox::error(this, text); });
    connect(&m_model.lists(), &AssignmentLists::refreshed, this, [this] {
        m_availableCount->setText(QString::number(m_model.lists().available().rowCount()));
        m_selectedCount->setText(QString::number(m_model.lists().selected().rowCount()));
    });
    connect(m_availableSearch, &QLineEdit::textEdited, this, [this] {
        search(m_availableSearch, m_assignment->availableView(), m_availableByName->isChecked(), m_availableTyped);
    });
    connect(m_selectedSearch, &QLineEdit::textEdited, this, [this] {
        search(m_selectedSearch, m_assignment->selectedView(), m_selectedByName->isChecked(), m_selectedTyped);
    });
    for (QLineEdit* box : {m_availableSearch, m_selectedSearch})
        connect(box, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });

    m_model.open(department, zoneName);
    m_departmentBox->setEntries(lookupEntries(m_model.departments()));
    m_departmentBox->setKey(department);
    connect(m_departmentBox, &LookupBox::keyChanged, this, [this](qint64 key) { m_model.chooseDepartment(static_cast<int>(key)); });
}

void DepartmentMembersWindow::search(QLineEdit* box, QTableView* view, bool byName, QString& previous)
{
    const QString typed = box->text();
    // Text that is shorter than before, or that does not continue the previous text (letter case
    // ignored), ends here without moving; for example, previous "ab" and now "a".
    const bool erased = typed.size() < previous.size() || !typed.startsWith(previous.left(typed.size()), Qt::CaseInsensitive);
    previous = typed;
    if (erased)
        return; // nothing happens after Backspace
    auto* rows = qobject_cast<RowTableModel*>(view->model());
    // If the view's model is not a RowTableModel, nothing is found.
    const int row = rows ? DepartmentMembersModel::findPrefix(*rows, typed, byName) : -1;
    if (row < 0)
        return;
    showCurrentRow(view, row);
    // The matched cell, either the user number or the name depending on the button, goes into the
    // box with the untyped tail selected: typed "ab" and value "Abel" give "Abel" with "el"
    // selected, so the next key replaces the completion.
    const QString value = rows->row(row).value(byName ? 1 : 0).toString();
    box->setText(value);
    box->setSelection(typed.size(), value.size() - typed.size());
    // previous keeps the typed text rather than the completed value, so the next keystroke is
    // compared with what the operator actually typed.
    previous = typed;
}

} // namespace tavo::console

/*
 * Lays out the two table views of an AssignmentLists with the four move buttons between them and
 * routes clicks and double-clicks to the lists' commands. Both views select whole single rows and
 * cannot be edited, so a row index is all a command needs. Button enablement follows canAssign and
 * canRemove, recomputed by updateButtons once at construction and after every refreshed and
 * loadingChanged signal.
 */
#include "AssignmentWidget.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "AssignmentLists.h"

namespace tavo::console {
namespace {

QTableView* makeList(RowTableModel& model, const QString& objectName)
{
    // The view is created without a parent; adding it to the widget's layout later gives it one.
    auto* view = new QTableView;
    view->setObjectName(objectName);
    view->setModel(&model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->horizontalHeader()->setStretchLastSection(true);
    view->verticalHeader()->hide();
    return view;
}

QPushButton* makeButton(const QString& caption, const QString& objectName)
{
    auto* button = new QPushButton(caption);
    button->setObjectName(objectName);
    // Without autoDefault, a focused button does not become the default button that Enter would
    // press inside a dialog.
    button->setAutoDefault(false);
    // The fixed width keeps the button column narrow, so both lists share the remaining width
    // equally.
    button->setFixedWidth(48);
    return button;
}

QVBoxLayout* titled(const QString& title, QWidget* content)
{
    auto* column = new QVBoxLayout;
    column->addWidget(new QLabel(title));
    // Stretch 1 gives the list all spare height, and the title keeps its natural height.
    column->addWidget(content, 1);
    return column;
}

} // namespace

AssignmentWidget::AssignmentWidget(AssignmentLists& lists, const QString& availableTitle,
                                   const QString& selectedTitle, QWidget* parent)
    : QWidget(parent),
      m_lists(lists),
      m_availableView(makeList(lists.available(), QStringLiteral("lstAvailable"))),
      m_selectedView(makeList(lists.selected(), QStringLiteral("lstSelected"))),
      m_assign(makeButton(QStringLiteral(">"), QStringLiteral("btnAssign"))),
      m_assignAll(makeButton(QStringLiteral(">>"), QStringLiteral("btnAssignAll"))),
      m_remove(makeButton(QStringLiteral("<"), QStringLiteral("btnRemove"))),
      m_removeAll(makeButton(QStringLiteral("<<"), QStringLiteral("btnRemoveAll")))
{
    auto* buttons = new QVBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* button : {m_assign, m_assignAll, m_remove, m_removeAll})
        buttons->addWidget(button);
    buttons->addStretch(1);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(titled(availableTitle, m_availableView), 1);
    layout->addLayout(buttons);
    layout->addLayout(titled(selectedTitle, m_selectedView), 1);

    // ">" and "<" act on the view's current row, or on row 0 when the view has no current index
    // (see currentRow).
    connect(m_assign, &QPushButton::clicked, this, [this] { m_lists.assignRow(currentRow(m_availableView)); });
    connect(m_remove, &QPushButton::clicked, this, [this] { m_lists.removeRow(currentRow(m_selectedView)); });
    connect(m_assignAll, &QPushButton::clicked, &m_lists, &AssignmentLists::assignEvery);
    connect(m_removeAll, &QPushButton::clicked, &m_lists, &AssignmentLists::removeEvery);
    // A double-click passes the clicked row directly, regardless of the current index.
    connect(m_availableView, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { m_lists.assignRow(index.row()); });
    connect(m_selectedView, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { m_lists.removeRow(index.row()); });
    connect(&m_lists, &AssignmentLists::refreshed, this, &AssignmentWidget::updateButtons);
    connect(&m_lists, &AssignmentLists::loadingChanged, this, &AssignmentWidget::updateButtons);
    updateButtons();
}

void AssignmentWidget::setKeyColumnHidden(bool hidden)
{
    // Column 0 holds each row's key, which the commands still read when it is hidden.
    m_availableView->setColumnHidden(0, hidden);
    m_selectedView->setColumnHidden(0, hidden);
}

int AssignmentWidget::currentRow(QTableView* view)
{
    const QModelIndex index = view->currentIndex();
    // With no current index, 3 rows give 0 and an empty model gives -1, which assignRow and
    // removeRow ignore.
    return index.isValid() ? index.row() : (view->model()->rowCount() > 0 ? 0 : -1);
}

void AssignmentWidget::updateButtons()
{
    // ">" and ">>" share one predicate, as do "<" and "<<", so each pair is always enabled
    // together.
    m_assign->setEnabled(m_lists.canAssign());
    m_assignAll->setEnabled(m_lists.canAssign());
    m_remove->setEnabled(m_lists.canRemove());
    m_removeAll->setEnabled(m_lists.canRemove());
}

} // namespace tavo::console

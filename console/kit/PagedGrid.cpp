/*
 * Lays out a read-only table view above a bar of page buttons, a page box and result labels, with
 * a PageState behind them. A button, or Enter in the page box, asks PageState for the page,
 * refreshes the labels at once and emits pageRequested. The owner runs that query and reports back
 * through pageShown, which records the row count and the elapsed time. A new search comes in
 * through searched instead, which resets paging to page one.
 */
#include "PagedGrid.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

#include "RowTableModel.h"

namespace tavo::console {
namespace {

QPushButton* navButton(const QString& caption, const QString& objectName)
{
    auto* button = new QPushButton(caption);
    button->setObjectName(objectName);
    // The buttons are not auto-default, so pressing Enter in the page box inside a dialog does not
    // also click a navigation button.
    button->setAutoDefault(false);
    button->setFixedWidth(36);
    return button;
}

QLabel* valueLabel(const QString& text, const QString& objectName)
{
    auto* label = new QLabel(text);
    label->setObjectName(objectName);
    label->setMinimumWidth(60);
    return label;
}

} // namespace

PagedGrid::PagedGrid(QWidget* parent)
    : QWidget(parent),
      m_view(new QTableView),
      m_first(navButton(QStringLiteral("<<"), QStringLiteral("btnFirst"))),
      m_previous(navButton(QStringLiteral("<"), QStringLiteral("btnPrev"))),
      m_pageBox(new QLineEdit(QStringLiteral("1"))),
      m_next(navButton(QStringLiteral(">"), QStringLiteral("btnNext"))),
      m_last(navButton(QStringLiteral(">>"), QStringLiteral("btnLast"))),
      m_pageLabel(valueLabel(QStringLiteral("1 / 1"), QStringLiteral("lblPgNo"))),
      m_totalLabel(valueLabel(QStringLiteral("0"), QStringLiteral("lblTotalRecord"))),
      m_currentRecords(valueLabel(QStringLiteral("0 - 0"), QStringLiteral("lblCurrentRecord"))),
      m_currentTotal(valueLabel(QStringLiteral("0"), QStringLiteral("lblCurrentTotal"))),
      m_time(valueLabel(QStringLiteral("00:000"), QStringLiteral("lblTime")))
{
    m_view->setObjectName(QStringLiteral("grdList"));
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSortingEnabled(true);
    m_view->horizontalHeader()->setSortIndicatorShown(true);
    m_view->horizontalHeader()->setStretchLastSection(true);
    // The row height follows the font: its line height plus 6 pixels.
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 6);

    m_pageBox->setObjectName(QStringLiteral("edtPgNo"));
    m_pageBox->setFixedWidth(60);
    // Only digits are accepted, at most nine, so the text always fits toLongLong. An empty box
    // reads as 0, which goTo turns into page 1.
    m_pageBox->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), m_pageBox));

    auto* bar = new QHBoxLayout;
    bar->addWidget(m_first);
    bar->addWidget(m_previous);
    bar->addWidget(m_pageBox);
    bar->addWidget(m_next);
    bar->addWidget(m_last);
    bar->addSpacing(12);
    bar->addWidget(new QLabel(QStringLiteral("Page :")));
    bar->addWidget(m_pageLabel);
    bar->addWidget(new QLabel(QStringLiteral("Total Records :")));
    bar->addWidget(m_totalLabel);
    bar->addWidget(new QLabel(QStringLiteral("Current Records :")));
    bar->addWidget(m_currentRecords);
    bar->addWidget(new QLabel(QStringLiteral("Current Total :")));
    bar->addWidget(m_currentTotal);
    bar->addStretch(1);
    bar->addWidget(m_time);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view, 1);
    layout->addLayout(bar);

    connect(m_first, &QPushButton::clicked, this, [this] { request(m_state.first()); });
    connect(m_previous, &QPushButton::clicked, this, [this] { request(m_state.previous()); });
    connect(m_next, &QPushButton::clicked, this, [this] { request(m_state.next()); });
    connect(m_last, &QPushButton::clicked, this, [this] { request(m_state.last()); });
    connect(m_pageBox, &QLineEdit::returnPressed, this,
            [this] { request(m_state.goTo(m_pageBox->text().toLongLong())); });
}

void PagedGrid::setModel(RowTableModel* model)
{
    // The view shows the model's sorting proxy, and header clicks sort there. Its indexes are
    // therefore proxy indexes and must be mapped to the source before they are used with
    // RowTableModel::row. A null model leaves the view with no model.
    m_view->setModel(model ? static_cast<QAbstractItemModel*>(model->sortable()) : nullptr);
}

void PagedGrid::request(PageRequest page)
{
    // The labels show the requested page before its query runs; the row count and the time follow
    // when the owner calls pageShown.
    showLabels();
    emit pageRequested(page.offset, page.count);
}

void PagedGrid::searched(qint64 total, int shown, qint64 elapsedMs)
{
    m_state.searched(total, shown);
    m_time->setText(PageState::elapsedLabel(elapsedMs));
    showLabels();
}

void PagedGrid::pageShown(int shown, qint64 elapsedMs)
{
    m_state.pageShown(shown);
    m_time->setText(PageState::elapsedLabel(elapsedMs));
    showLabels();
}

void PagedGrid::setNavigationEnabled(bool enabled)
{
    // The casts give the braced list a single element type, QWidget*, so that it forms an
    // initializer_list.
    for (QWidget* w : {static_cast<QWidget*>(m_first), static_cast<QWidget*>(m_previous), static_cast<QWidget*>(m_pageBox),
                       static_cast<QWidget*>(m_next), static_cast<QWidget*>(m_last)})
        w->setEnabled(enabled);
}

void PagedGrid::showLabels()
{
    // The page box is rewritten too, so a typed number that was clamped shows the page actually
    // chosen.
    m_pageBox->setText(m_state.pageBoxText());
    m_pageLabel->setText(m_state.pageLabel());
    m_totalLabel->setText(m_state.totalLabel());
    m_currentRecords->setText(m_state.currentRecordsLabel());
    m_currentTotal->setText(m_state.currentTotalLabel());
}

} // namespace tavo::console

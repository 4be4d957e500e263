/*
 * Helpers shared by the master-data windows. makeGrid sets up a read-only grid with single
 * whole-row selection. followCurrentRow reports cursor moves to a callback, and showCurrentRow
 * moves the cursor without that callback firing. followCurrentRow needs the grid to have its model
 * already, as makeGrid sets it, because it connects to the selection model.
 */
#include "MasterDataWidgets.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSignalBlocker>
#include <QTextCursor>

namespace tavo::console {

QTableView* makeGrid(QAbstractItemModel* model, QWidget* parent, const QString& objectName)
{
    auto* grid = new QTableView(parent);
    grid->setObjectName(objectName);
    grid->setModel(model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->horizontalHeader()->setStretchLastSection(true);
    // Row height is the font height plus 6 pixels, e.g. 19 for a 13-pixel font.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    return grid;
}

void followCurrentRow(QTableView* grid, std::function<void(int)> onRow)
{
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, grid,
                     [onRow = std::move(onRow)](const QModelIndex& current) { onRow(current.isValid() ? current.row() : -1); });
}

void showCurrentRow(QTableView* grid, int row)
{
    // Blocking the selection model keeps currentRowChanged from reaching the follower. Since this
    // also blocks the view's own repaint, the viewport is updated by hand.
    const QSignalBlocker blocker(grid->selectionModel());
    if (row < 0) {
        grid->selectionModel()->clear();
        return;
    }
    const QModelIndex index = grid->model()->index(row, 0);
    grid->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    grid->scrollTo(index);
    grid->viewport()->update();
}

void styleZoneList(QTableView* list)
{
    QFont font = list->font();
    font.setPointSize(9);
    list->setFont(font);
    list->setStyleSheet(QStringLiteral("QTableView { color: blue; }"));
    list->verticalHeader()->hide();
}

RemarkEdit::RemarkEdit(int maxLength, QWidget* parent) : QPlainTextEdit(parent), m_maxLength(maxLength)
{
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = toPlainText();
        if (text.size() <= m_maxLength)
            return;
        // Blocked so that setPlainText does not run this handler again. E.g. pasting 120
        // characters into a 100-character memo keeps the first 100 and puts the cursor at the end.
        const QSignalBlocker blocker(this);
        setPlainText(text.left(m_maxLength));
        moveCursor(QTextCursor::End);
    });
}

} // namespace tavo::console

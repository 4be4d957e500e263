/*
 * Holds the captions and the rows of QVariant values for the grids. It answers Qt's table queries
 * and offers a linear search for a row by a column's value. Rows may be shorter than the caption
 * list; their missing cells read as empty.
 */
#include "RowTableModel.h"

#include <QSortFilterProxyModel>

namespace tavo::console {

RowTableModel::RowTableModel(QStringList captions, QObject* parent)
    : QAbstractTableModel(parent), m_captions(std::move(captions))
{
}

void RowTableModel::setRows(QList<QVariantList> rows)
{
    // The reset makes attached views and the sorting proxy drop their old rows.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int RowTableModel::find(int column, const QVariant& value) const
{
    // Rows too short to have the column are skipped. Equality is QVariant's ==.
    for (int i = 0; i < m_rows.size(); ++i)
        if (column < m_rows.at(i).size() && m_rows.at(i).at(column) == value)
            return i;
    return -1;
}

int RowTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int RowTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_captions.size());
}

QVariant RowTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const QVariantList& row = m_rows.at(index.row());
    return index.column() < row.size() ? row.at(index.column()) : QVariant();
}

QVariant RowTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section < m_captions.size() ? m_captions.at(section) : QVariant();
    // Vertical headers number the rows from 1.
    return section + 1;
}

QSortFilterProxyModel* RowTableModel::sortable()
{
    if (!m_proxy) {
        // Created once, on the first call, and parented to the model so that it is deleted with
        // it.
        m_proxy = new QSortFilterProxyModel(this);
        m_proxy->setSourceModel(this);
    }
    return m_proxy;
}

} // namespace tavo::console

#pragma once
// A read-only table of rows for the console's grids: column captions, one value list per row, and an
// optional key column the windows use to find a row again. Sorting is left to a proxy
// (RowTableModel::sortable) so that a header click sorts the shown rows.
#include <QAbstractTableModel>
#include <QStringList>
#include <QVariantList>

class QSortFilterProxyModel;

namespace tavo::console {

class RowTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit RowTableModel(QStringList captions, QObject* parent = nullptr);

    void setRows(QList<QVariantList> rows);
    const QList<QVariantList>& rows() const { return m_rows; }
    const QVariantList& row(int index) const { return m_rows.at(index); }
    // The first row whose value in column equals value; -1 when none.
    int find(int column, const QVariant& value) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // A sorting proxy over the model, owned by it.
    QSortFilterProxyModel* sortable();

private:
    QStringList m_captions;
    QList<QVariantList> m_rows;
    QSortFilterProxyModel* m_proxy = nullptr;
};

} // namespace tavo::console

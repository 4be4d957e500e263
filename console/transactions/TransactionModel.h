#pragma once
// What "Transactions Management" does, without widgets: the day view and the search with their
// totals, pages of 1000, the row added or corrected by hand, the three deletes with their counts,
// and the CSV export of every row the view lists.
#include <QDate>
#include <QList>
#include <QObject>
#include <QTime>

#include <functional>

#include "MasterDataPattern.h"
#include "TransactionStore.h"

class QWidget;

namespace tavo {
class Storage;
}

namespace tavo::console {

struct TransactionActions {
    std::function<void(const QString&)> sysLog;
    // "Clean Up": the housekeeping purge.
    std::function<void()> cleanUp;
};

class TransactionModel : public QObject, public MasterDataRecord {
    Q_OBJECT
public:
    TransactionModel(Storage& storage, TransactionActions actions, QWidget* dialogParent = nullptr);

    admin::TransactionStore& store() { return m_store; }
    const admin::TransactionView& view() const { return m_view; }
    const QList<admin::TransactionEntry>& rows() const { return m_rows; }
    qint64 total() const { return m_total; }
    qint64 lastElapsedMs() const { return m_elapsedMs; }
    int currentRow() const { return m_current; }
    void setCurrentRow(int row);
    const admin::TransactionEntry* current() const;

    // The calendar's day or the search boxes: the view's total and page starts, then its first page,
    // are read off the window thread; rowsChanged(true) tells when they are shown. A read started while
    // another runs replaces it.
    void showDay(const QDate& day);
    void search(const admin::TransactionCriteria& criteria);
    bool searching() const { return m_searching; }
    // A page move of the present view (total unchanged); false after a reported failure.
    bool showPage(qint64 offset, int count);

    // The edit boxes' values; the window writes them before Save.
    admin::TransactionWrite& edit() { return m_edit; }
    bool inserting() const { return m_inserting; }

    // Delete through the "Delete Options" dialog's choice.
    enum class DeleteKind { Current, Listed, All };
    void deleteRows(DeleteKind kind);
    void cleanUp();
    // Writes the view's rows (all pages) to path; the error text, empty on success.
    QString exportCsv(const QString& path);

    // MasterDataRecord
    bool hasRecord() const override { return m_current >= 0; }
    QString recordKey() const override;
    void reload() override;
    void beginAdd() override;
    void beginEdit() override;
    std::optional<FieldProblem> validate() override;
    std::optional<RecordFailure> save() override;
    std::optional<RecordFailure> remove() override { return std::nullopt; }
    void cancel() override;

signals:
    void rowsChanged(bool newView);
    void currentChanged();
    void searchingChanged(bool searching);

private:
    void run(const admin::TransactionView& view, const QString& logText, const QString& boxText);
    void setSearching(bool searching);
    void showRows(const admin::TransactionView& view, QList<admin::TransactionEntry> rows);
    void failed(const QString& logText, const QString& boxText, const fp::Error& error);

    admin::TransactionStore m_store;
    TransactionActions m_actions;
    QWidget* m_parent;
    admin::TransactionView m_view = admin::TransactionView::ofDay(QDate::currentDate());
    QList<admin::TransactionEntry> m_rows;
    admin::TransactionPageIndex m_index;
    quint64 m_generation = 0;
    bool m_searching = false;
    qint64 m_total = 0;
    qint64 m_elapsedMs = 0;
    int m_current = -1;
    admin::TransactionWrite m_edit;
    bool m_inserting = false;
    bool m_showSavedDay = false;
};

} // namespace tavo::console

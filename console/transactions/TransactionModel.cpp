/*
 * Drives the transaction list apart from its widgets. A day or a search view is read on a pool
 * thread: first the page index with its total, then the first page. Only the newest read is
 * applied, and it replaces the view, the rows and the total together. Page moves are read on the
 * calling thread, against the saved index or from a raw offset. Edits pass through one write
 * record that the window fills in and that save() sends to the store. Deletes and Clean Up both
 * read the current view again afterwards. Each failure goes to the system log and to an error box.
 */
#include "TransactionModel.h"

#include <QElapsedTimer>

#include "BackgroundTask.h"
#include "FailureText.h"
#include "MessageBox.h"

namespace tavo::console {
namespace {

// Splits the failure text at its first dash. For example, "StatementError-no table" becomes
// "StatementError error raised, with message : no table". When there is no dash, indexOf gives -1,
// so left(-1) and mid(0) each return the whole text, and the text appears twice.
QString raised(const fp::Error& error)
{
    const QString text = failureText(error);
    const int dash = text.indexOf(QLatin1Char('-'));
    return text.left(dash) + QStringLiteral(" error raised, with message : ") + text.mid(dash + 1);
}

// A view read on a pool thread: its index, then its first page.
struct ViewRead {
    // elapsedMs is set only on success, so an error result keeps 0.
    admin::TransactionPageIndex index;
    QList<admin::TransactionEntry> rows;
    std::optional<fp::Error> error;
    qint64 elapsedMs = 0;
};

QString rowsText(qint64 count)
{
    // A count of 0 gives "0 records"; only 1 gets the singular form.
    return count == 1 ? QStringLiteral("1 record") : QStringLiteral("%1 records").arg(count);
}

} // namespace

TransactionModel::TransactionModel(Storage& storage, TransactionActions actions, QWidget* dialogParent)
    : m_store(storage), m_actions(std::move(actions)), m_parent(dialogParent)
{
}

void TransactionModel::failed(const QString& logText, const QString& boxText, const fp::Error& error)
{
    m_actions.sysLog(logText + failureText(error));
    MessageBox::error(m_parent, boxText + raised(error));
}

void TransactionModel::run(const admin::TransactionView& view, const QString& logText, const QString& boxText)
{
    // Every call bumps the generation, and the completion compares against it to discard results
    // that an older call left behind.
    const quint64 generation = ++m_generation;
    setSearching(true);
    // The pool thread reaches the store through this pointer, so the store must outlive the task;
    // the window's destructor waits for the pool.
    admin::TransactionStore* store = &m_store;
    runInBackground<ViewRead>(
        this,
        [store, view] {
            ViewRead read;
            QElapsedTimer clock;
            clock.start();
            auto index = store->pageIndex(view);
            if (!index) {
                read.error = index.error();
                return read;
            }
            read.index = *index;
            auto first = store->pageAt(view, read.index, 0);
            if (!first) {
                read.error = first.error();
                return read;
            }
            read.rows = first->rows;
            read.elapsedMs = clock.elapsed();
            return read;
        },
        [this, generation, view, logText, boxText](ViewRead read) {
            // A stale result leaves the searching flag alone, because the newer run will clear it
            // when it finishes.
            if (generation != m_generation)
                return; // a newer read has replaced this one
            setSearching(false);
            // On error the previous view, index, total and rows all stay as they were.
            if (read.error) {
                failed(logText, boxText, *read.error);
                return;
            }
            m_elapsedMs = read.elapsedMs;
            m_index = read.index;
            m_total = read.index.total;
            showRows(view, std::move(read.rows));
        });
}

void TransactionModel::setSearching(bool searching)
{
    // The signal fires only on a real change, so calling this twice with true gives one busy
    // notice.
    if (m_searching == searching)
        return;
    m_searching = searching;
    emit searchingChanged(searching);
}

void TransactionModel::showRows(const admin::TransactionView& view, QList<admin::TransactionEntry> rows)
{
    // The view is replaced only here, after a successful read, so later page moves and reloads use
    // the view that was last shown.
    m_view = view;
    m_rows = std::move(rows);
    emit rowsChanged(true);
    setCurrentRow(m_rows.isEmpty() ? -1 : 0);
}

void TransactionModel::showDay(const QDate& day)
{
    run(admin::TransactionView::ofDay(day), QStringLiteral("Log ActDispLog OpenQuery Failed. Error:"),
        QStringLiteral("ActDispLog Failed.\n\r"));
}

void TransactionModel::search(const admin::TransactionCriteria& criteria)
{
    const auto view = admin::TransactionView::ofSearch(criteria);
    // The statement is built only for its SQL text in the log line; it is not run here.
    const Statement statement = admin::transactionPageStarts(view, admin::kTransactionPageSize);
    run(view, QStringLiteral("Log Searching Failed. SQL:") + statement.sql + QStringLiteral("Error:"),
        QStringLiteral("Seacrhing Failed.\n\r"));
}

bool TransactionModel::showPage(qint64 offset, int count)
{
    QElapsedTimer clock;
    clock.start();
    // Whole pages go by the view's page starts; anything else walks from the offset.
    const bool indexed = count == m_index.pageSize && offset % m_index.pageSize == 0;
    auto page = indexed ? m_store.pageAt(m_view, m_index, offset / m_index.pageSize) : m_store.page(m_view, offset, false, count);
    m_elapsedMs = clock.elapsed();
    if (!page) {
        failed(QStringLiteral("Log ActDispLimitLog OpenQuery Failed. Error:"), QStringLiteral("ActDispLimitLog Failed.\n\r"),
               page.error());
        return false;
    }
    // Only the rows change; the total and the index are kept, and rowsChanged(false) tells the
    // window it is the same view.
    m_rows = page->rows;
    emit rowsChanged(false);
    setCurrentRow(m_rows.isEmpty() ? -1 : 0);
    return true;
}

void TransactionModel::setCurrentRow(int row)
{
    // An out-of-range row clears the selection, and the signal fires even when nothing changed.
    m_current = row >= 0 && row < m_rows.size() ? row : -1;
    emit currentChanged();
}

const admin::TransactionEntry* TransactionModel::current() const
{
    // Points into m_rows, so it is invalid once the rows are replaced.
    return m_current >= 0 ? &m_rows[m_current] : nullptr;
}

QString TransactionModel::recordKey() const
{
    return m_current >= 0 ? QString::number(m_rows[m_current].glogId) : QString();
}

void TransactionModel::reload()
{
    // After a save the saved day is shown; otherwise the present view is read again.
    if (m_showSavedDay) {
        // Cleared before the read so that a later reload goes back to the present view.
        m_showSavedDay = false;
        showDay(m_edit.date);
        return;
    }
    run(m_view, QStringLiteral("Log ActDispLog OpenQuery Failed. Error:"), QStringLiteral("ActDispLog Failed.\n\r"));
}

void TransactionModel::beginAdd()
{
    m_inserting = true;
    m_edit = {};
    m_edit.date = QDate::currentDate();
    m_edit.time = QTime::currentTime();
    // "0" marks an edit with no device.
    m_edit.deviceId = QStringLiteral("0");
}

void TransactionModel::beginEdit()
{
    m_inserting = false;
    const admin::TransactionEntry* row = current();
    m_edit = {};
    if (!row)
        return;
    m_edit.userId = row->userId;
    // Empty ids become "0" so they match the window's "no choice" entries.
    m_edit.deviceId = row->deviceId.isEmpty() ? QStringLiteral("0") : row->deviceId;
    m_edit.serverId = row->serverId.isEmpty() ? QStringLiteral("0") : row->serverId;
    m_edit.date = row->logDate;
    m_edit.time = row->logTime;
}

std::optional<FieldProblem> TransactionModel::validate()
{
    // Checked in order, so only the first missing field is reported. The second string is the
    // field name the window registered its edit box under.
    if (m_edit.userId.trimmed().isEmpty())
        return FieldProblem{QStringLiteral("Please fill in User ID!"), QStringLiteral("user")};
    if (!m_edit.date.isValid())
        return FieldProblem{QStringLiteral("Please fill in Date!"), QStringLiteral("date")};
    if (!m_edit.time.isValid())
        return FieldProblem{QStringLiteral("Please fill in Time!"), QStringLiteral("time")};
    // A server of "0" counts as missing, the same as an empty one.
    if (m_edit.serverId.isEmpty() || m_edit.serverId == QLatin1String("0"))
        return FieldProblem{QStringLiteral("Please fill in Server!"), QStringLiteral("server")};
    return std::nullopt;
}

std::optional<RecordFailure> TransactionModel::save()
{
    // An update needs a current row; without one the save counts as a failure.
    const bool saved = m_inserting ? m_store.insert(m_edit)
                                   : (current() != nullptr && m_store.update(current()->glogId, m_edit));
    // Set even when the write fails, so the next reload shows the edit's day.
    m_showSavedDay = true;
    if (!saved) {
        m_actions.sysLog(QStringLiteral("Log SaveData Failed.UserID:") + m_edit.userId + QStringLiteral(" DevID:") +
                         m_edit.deviceId + QStringLiteral(" Error:StatementError-the row was not written"));
        return RecordFailure{QStringLiteral("StatementError"), QStringLiteral("the row was not written")};
    }
    return std::nullopt;
}

void TransactionModel::cancel()
{
    // Only makes the window redraw the details from the current row; the edit record is left as it
    // is.
    emit currentChanged();
}

void TransactionModel::deleteRows(DeleteKind kind)
{
    if (kind == DeleteKind::Current) {
        const admin::TransactionEntry* row = current();
        if (!row || !MessageBox::confirm(m_parent, QStringLiteral("Do you want to delete current record ?")))
            return;
        m_store.deleteCurrent(row->glogId);
    } else {
        const bool listed = kind == DeleteKind::Listed;
        // Counts the rows before asking, so the question can state how many will go.
        auto count = listed ? m_store.countListed(m_view) : m_store.countAll();
        if (!count) {
            failed(listed ? QStringLiteral("Log DeleteListedRecords Failed. Error:")
                          : QStringLiteral("Log DeleteAllRecord Failed. Error:"),
                   listed ? QStringLiteral("DeleteListedRecords Failed.\n\r") : QStringLiteral("DeleteAllRecord Failed.\n\r"),
                   count.error());
            return;
        }
        // The question says how many rows go: "listed" with no search box filled is every row.
        const QString question = (listed ? QStringLiteral("Do you want to delete listed records ?")
                                         : QStringLiteral("Do you want to delete all records ?")) +
                                 QStringLiteral("\r\n") + rowsText(*count) + QStringLiteral(" will be deleted.");
        if (!MessageBox::confirm(m_parent, question))
            return;
        if (listed)
            m_store.deleteListed(m_view);
        else
            m_store.deleteAll();
    }
    // The view is read again after any delete that went ahead. A cancelled confirmation returns
    // earlier and reads nothing.
    run(m_view, QStringLiteral("Log Searching Failed. Error:"), QStringLiteral("Seacrhing Failed.\n\r"));
}

void TransactionModel::cleanUp()
{
    // The purge is optional, and the list is read again whether or not one ran.
    if (m_actions.cleanUp)
        m_actions.cleanUp();
    run(m_view, QStringLiteral("Log Searching Failed. Error:"), QStringLiteral("Seacrhing Failed.\n\r"));
}

QString TransactionModel::exportCsv(const QString& path)
{
    // The window calls this from a pool thread, so it only touches the store.
    auto written = m_store.exportCsv(m_view, path);
    return written ? QString() : QString::fromStdString(written.error().message);
}

} // namespace tavo::console

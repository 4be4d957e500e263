#include "TransactionModel.h"

#include <QElapsedTimer>

#include "FailureText.h"
#include "MessageBox.h"

namespace tavo::console {
namespace {

QString raised(const fp::Error& error)
{
    const QString text = failureText(error);
    const int dash = text.indexOf(QLatin1Char('-'));
    return text.left(dash) + QStringLiteral(" error raised, with message : ") + text.mid(dash + 1);
}

QString rowsText(qint64 count)
{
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

bool TransactionModel::run(const admin::TransactionView& view, qint64 offset, bool withTotal, const QString& logText,
                           const QString& boxText)
{
    QElapsedTimer clock;
    clock.start();
    auto page = m_store.page(view, offset, withTotal);
    m_elapsedMs = clock.elapsed();
    if (!page) {
        failed(logText, boxText, page.error());
        return false;
    }
    m_view = view;
    m_rows = page->rows;
    if (withTotal)
        m_total = page->total;
    emit rowsChanged(withTotal);
    setCurrentRow(m_rows.isEmpty() ? -1 : 0);
    return true;
}

bool TransactionModel::showDay(const QDate& day)
{
    return run(admin::TransactionView::ofDay(day), 0, true, QStringLiteral("Log ActDispLog OpenQuery Failed. Error:"),
               QStringLiteral("ActDispLog Failed.\n\r"));
}

bool TransactionModel::search(const admin::TransactionCriteria& criteria)
{
    const auto view = admin::TransactionView::ofSearch(criteria);
    const Statement statement = admin::transactionPage(view, 0, admin::kTransactionPageSize, true);
    return run(view, 0, true, QStringLiteral("Log Searching Failed. SQL:") + statement.sql + QStringLiteral("Error:"),
               QStringLiteral("Seacrhing Failed.\n\r"));
}

bool TransactionModel::showPage(qint64 offset, int)
{
    return run(m_view, offset, false, QStringLiteral("Log ActDispLimitLog OpenQuery Failed. Error:"),
               QStringLiteral("ActDispLimitLog Failed.\n\r"));
}

void TransactionModel::setCurrentRow(int row)
{
    m_current = row >= 0 && row < m_rows.size() ? row : -1;
    emit currentChanged();
}

const admin::TransactionEntry* TransactionModel::current() const
{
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
        m_showSavedDay = false;
        showDay(m_edit.date);
        return;
    }
    run(m_view, 0, true, QStringLiteral("Log ActDispLog OpenQuery Failed. Error:"), QStringLiteral("ActDispLog Failed.\n\r"));
}

void TransactionModel::beginAdd()
{
    m_inserting = true;
    m_edit = {};
    m_edit.date = QDate::currentDate();
    m_edit.time = QTime::currentTime();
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
    m_edit.deviceId = row->deviceId.isEmpty() ? QStringLiteral("0") : row->deviceId;
    m_edit.serverId = row->serverId.isEmpty() ? QStringLiteral("0") : row->serverId;
    m_edit.date = row->logDate;
    m_edit.time = row->logTime;
}

std::optional<FieldProblem> TransactionModel::validate()
{
    if (m_edit.userId.trimmed().isEmpty())
        return FieldProblem{QStringLiteral("Please fill in User ID!"), QStringLiteral("user")};
    if (!m_edit.date.isValid())
        return FieldProblem{QStringLiteral("Please fill in Date!"), QStringLiteral("date")};
    if (!m_edit.time.isValid())
        return FieldProblem{QStringLiteral("Please fill in Time!"), QStringLiteral("time")};
    if (m_edit.serverId.isEmpty() || m_edit.serverId == QLatin1String("0"))
        return FieldProblem{QStringLiteral("Please fill in Server!"), QStringLiteral("server")};
    return std::nullopt;
}

std::optional<RecordFailure> TransactionModel::save()
{
    const bool saved = m_inserting ? m_store.insert(m_edit)
                                   : (current() != nullptr && m_store.update(current()->glogId, m_edit));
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
    run(m_view, 0, true, QStringLiteral("Log Searching Failed. Error:"), QStringLiteral("Seacrhing Failed.\n\r"));
}

void TransactionModel::cleanUp()
{
    if (m_actions.cleanUp)
        m_actions.cleanUp();
    run(m_view, 0, true, QStringLiteral("Log Searching Failed. Error:"), QStringLiteral("Seacrhing Failed.\n\r"));
}

QString TransactionModel::exportCsv(const QString& path)
{
    auto written = m_store.exportCsv(m_view, path);
    return written ? QString() : QString::fromStdString(written.error().message);
}

} // namespace tavo::console

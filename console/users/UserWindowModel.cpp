/*
 * Carries the user window's logic without widgets. Searches run off the window thread through the
 * context's background runner and land in the row list, after which one user's detail is loaded
 * synchronously through the model's own store. readPage keeps at most one read in flight: a
 * request arriving meanwhile replaces any queued one and is issued when the running read returns,
 * and that read's result is discarded. Add and Edit copy a record into m_edit, which validate and
 * save work on. The deletions go straight to the store and then search again from the first page.
 */
#include "UserWindowModel.h"

#include <QDateTime>

#include <optional>

#include "ConsoleContext.h"
#include "Helpers.h"
#include "ServiceController.h"
#include "Storage.h"

namespace tavo::console {

UserWindowModel::UserWindowModel(ConsoleContext& context, QObject* parent)
    : QObject(parent), m_context(context), m_store(context.storage())
{
}

// Snapshots the service state at call time: with no service or a stopped one, running is false and
// cache is null, while zoneId and eventLog are filled either way.
UserLiveCache UserWindowModel::liveOf(ConsoleContext& context)
{
    UserLiveCache live;
    ServiceController* service = context.service();
    live.running = service && service->running();
    live.zoneId = context.serverZoneId();
    live.cache = live.running ? &service->liveCache() : nullptr;
    live.eventLog = &context.eventLog();
    return live;
}

// Starts at offset 0 with the current criteria, so pageRead later reports a first page.
void UserWindowModel::search() { readPage(0, kUserPageSize); }

namespace {
// What a page read hands back to the window thread.
struct PageOutcome {
    std::optional<UserPage> page;
    QString error;
};
} // namespace

void UserWindowModel::readPage(qint64 offset, int count)
{
    if (m_searching) {
        // Read once the running one is in, so that the list ends up as the latest request wants it.
        m_queued = {offset, count};
        return;
    }
    m_searching = true;
    Storage& storage = m_context.storage();
    // The criteria are copied by value, so a later setCriteria cannot change the read already
    // under way.
    const UserCriteria criteria = m_criteria;
    m_context.runInBackground<PageOutcome>(
        this,
        [&storage, criteria, offset, count] {
            // The same thread runs the search and its FOUND_ROWS, so both reach one connection.
            UserStore store(storage);
            auto page = store.search(criteria, int(offset), count);
            // A failed read carries the store's lastError text instead of a page.
            return page ? PageOutcome{*page, {}} : PageOutcome{std::nullopt, store.lastError()};
        },
        [this, offset](PageOutcome outcome) {
            // Cleared before the queued check so that the readPage call below starts a read
            // instead of queueing itself again.
            m_searching = false;
            if (m_queued) {
                const auto [nextOffset, nextCount] = *m_queued;
                m_queued.reset();
                // Example: while offset 0 is being read, requests for 50 and then 100 leave only
                // 100 queued; when offset 0 returns, its page or failure is dropped and 100 is
                // read next.
                return readPage(nextOffset, nextCount);
            }
            if (!outcome.page) {
                emit failed(outcome.error);
                return;
            }
            // Offset, total and timing change only on success, so reload after a failure rereads
            // the last page that did arrive.
            m_offset = offset;
            m_total = outcome.page->total;
            m_elapsedMs = outcome.page->elapsedMs;
            m_rows.clear();
            for (const UserListRow& row : outcome.page->rows) {
                QVariantList values;
                for (const QString& value : row)
                    values << value;
                m_rows << values;
            }
            emit listChanged();
            // Taken and cleared first, so an id left by save applies to this one page read only.
            const QString wanted = m_selectAfterReload;
            m_selectAfterReload.clear();
            // The saved id wins; otherwise the first row's first value is selected, and an empty
            // page selects nothing, which clears the detail.
            select(!wanted.isEmpty() ? wanted : (m_rows.isEmpty() ? QString() : m_rows.front().front().toString()));
            emit pageRead(offset == 0);
        });
}

void UserWindowModel::select(const QString& userId)
{
    // The old detail is dropped before the lookup, so a failed lookup leaves no detail, and
    // detailChanged fires in every case.
    m_detail.reset();
    if (!userId.isEmpty()) {
        auto found = m_store.detail(userId);
        if (found)
            m_detail = *found;
        else
            emit failed(raisedFailure(QStringLiteral("Searching Failed.\n\r"), found.error()));
    }
    emit detailChanged();
}

void UserWindowModel::reload() { readPage(m_offset, kUserPageSize); }

void UserWindowModel::beginAdd()
{
    // A failed proposal leaves the id empty; the employee number starts as a copy of the id.
    auto proposal = m_store.proposeUserId();
    m_edit = UserRecord{};
    m_edit.userId = proposal ? *proposal : QString();
    m_edit.empNo = m_edit.userId;
    m_edit.valid = QStringLiteral("Y");
    m_edit.issued = QDateTime::currentDateTime();
    m_idAtEditStart = QStringLiteral("0");
    emit editStarted();
}

void UserWindowModel::beginEdit()
{
    // With no detail shown, Edit starts from an empty record.
    m_edit = m_detail.value_or(UserRecord{});
    // This id goes to the store's save together with the edited record.
    m_idAtEditStart = m_edit.userId;
    emit editStarted();
}

std::optional<FieldProblem> UserWindowModel::validate()
{
    // Maps the store's check result to a message and the name of the field at fault; Failed
    // reports the store's own error against userId.
    switch (m_store.check(m_edit)) {
    case UserSaveResult::Saved: return std::nullopt;
    case UserSaveResult::MissingUserId: return FieldProblem{QStringLiteral("Please fill in User ID!"), QStringLiteral("userId")};
    case UserSaveResult::MissingUserName: return FieldProblem{QStringLiteral("Please fill in UserName!"), QStringLiteral("userName")};
    case UserSaveResult::MissingValid: return FieldProblem{QStringLiteral("Please fill in  Valid!"), QStringLiteral("valid")};
    case UserSaveResult::UserIdExists: return FieldProblem{QStringLiteral("User ID exists !"), QStringLiteral("userId")};
    case UserSaveResult::Failed: return FieldProblem{m_store.lastError(), QStringLiteral("userId")};
    }
    return std::nullopt;
}

std::optional<RecordFailure> UserWindowModel::save()
{
    // A refused write was reported by the storage layer already; the list is refreshed either way.
    if (!m_store.save(m_edit, m_idAtEditStart, live()) && !m_store.lastError().isEmpty())
        emit failed(m_store.lastError());
    // The saved user is selected once the next page read comes back.
    m_selectAfterReload = PadUserId(m_edit.userId.trimmed());
    m_idAtEditStart = QStringLiteral("0");
    return std::nullopt;
}

std::optional<RecordFailure> UserWindowModel::remove()
{
    deleteCurrent();
    return std::nullopt;
}

void UserWindowModel::cancel()
{
    // Restores the edit set from the shown detail, discarding the changes.
    m_edit = m_detail.value_or(UserRecord{});
    m_idAtEditStart = QStringLiteral("0");
}

bool UserWindowModel::deleteCurrent(bool manual)
{
    if (!m_detail)
        return false;
    // manual goes to the store unchanged, together with a fresh snapshot of the live cache.
    const bool deleted = m_store.deleteCurrent(m_detail->userId, live(), manual);
    if (!deleted && !m_store.lastError().isEmpty())
        emit failed(m_store.lastError());
    // Searches from the first page even after a failure, so the list shows what the store now
    // holds.
    search();
    return deleted;
}

bool UserWindowModel::deleteListed()
{
    // Uses the current criteria and the offset of the page now listed, one page size wide.
    const bool deleted = m_store.deleteListed(m_criteria, int(m_offset), kUserPageSize);
    if (!deleted && !m_store.lastError().isEmpty())
        emit failed(m_store.lastError());
    search();
    return deleted;
}

bool UserWindowModel::deleteAll()
{
    const bool deleted = m_store.deleteAll();
    search();
    return deleted;
}

} // namespace tavo::console

#include "UserWindowModel.h"

#include <QDateTime>

#include "ConsoleContext.h"
#include "Helpers.h"
#include "ServiceController.h"
#include "Storage.h"

namespace tavo::console {

UserWindowModel::UserWindowModel(ConsoleContext& context, QObject* parent)
    : QObject(parent), m_context(context), m_store(context.storage())
{
}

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

bool UserWindowModel::search()
{
    m_offset = 0;
    return readPage(0, kUserPageSize);
}

bool UserWindowModel::readPage(qint64 offset, int count)
{
    auto page = m_store.search(m_criteria, int(offset), count);
    if (!page) {
        emit failed(m_store.lastError());
        return false;
    }
    m_offset = offset;
    m_total = page->total;
    m_elapsedMs = page->elapsedMs;
    m_rows.clear();
    for (const UserListRow& row : page->rows) {
        QVariantList values;
        for (const QString& value : row)
            values << value;
        m_rows << values;
    }
    emit listChanged();
    const QString wanted = m_selectAfterReload;
    m_selectAfterReload.clear();
    select(!wanted.isEmpty() ? wanted : (m_rows.isEmpty() ? QString() : m_rows.front().front().toString()));
    return true;
}

void UserWindowModel::select(const QString& userId)
{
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
    m_edit = m_detail.value_or(UserRecord{});
    m_idAtEditStart = m_edit.userId;
    emit editStarted();
}

std::optional<FieldProblem> UserWindowModel::validate()
{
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
    m_edit = m_detail.value_or(UserRecord{});
    m_idAtEditStart = QStringLiteral("0");
}

bool UserWindowModel::deleteCurrent(bool manual)
{
    if (!m_detail)
        return false;
    const bool deleted = m_store.deleteCurrent(m_detail->userId, live(), manual);
    if (!deleted && !m_store.lastError().isEmpty())
        emit failed(m_store.lastError());
    search();
    return deleted;
}

bool UserWindowModel::deleteListed()
{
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

#include "TimeZonePages.h"

namespace tavo::console {
namespace {

RecordFailure failureOf(const fp::Error& error)
{
    return {QStringLiteral("StatementError"), QString::fromStdString(error.message)};
}

} // namespace

void TimeZoneGroupPage::reload()
{
    const qint64 keep = m_record.id;
    auto rows = m_store.groups();
    m_rows = rows ? *rows : QList<admin::TimeZoneGroupRow>{};
    auto zones = m_store.zoneChoices();
    m_zones = zones ? *zones : QList<admin::Choice>{};
    int row = m_rows.isEmpty() ? -1 : 0;
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].id == keep)
            row = i;
    setCurrentRow(row);
}

void TimeZoneGroupPage::setCurrentRow(int row)
{
    m_current = row >= 0 && row < m_rows.size() ? row : -1;
    if (m_current < 0) {
        m_record = {};
        return;
    }
    auto record = m_store.group(m_rows[m_current].id);
    m_record = record ? *record : admin::TimeZoneGroupRecord{};
}

QString TimeZoneGroupPage::deleteRefusal() const
{
    return admin::TimeZoneStore::isDefaultGroup(m_record.id) ? QString::fromLatin1(admin::kDefaultGroupRefused) : QString();
}

void TimeZoneGroupPage::beginAdd()
{
    m_record = {};
}

std::optional<FieldProblem> TimeZoneGroupPage::validate()
{
    if (m_record.name.trimmed().isEmpty())
        return FieldProblem{QStringLiteral("Please fill in Time Zone Group Name!"), QStringLiteral("name")};
    return std::nullopt;
}

std::optional<RecordFailure> TimeZoneGroupPage::save()
{
    auto saved = m_store.saveGroup(m_record);
    if (!saved)
        return failureOf(saved.error());
    m_record.id = *saved;
    return std::nullopt;
}

std::optional<RecordFailure> TimeZoneGroupPage::remove()
{
    if (m_store.deleteGroup(m_record.id) == admin::DeleteOutcome::Deleted)
        return std::nullopt;
    return RecordFailure{QStringLiteral("StatementError"), QStringLiteral("the group was not deleted")};
}

void TimeZoneGroupPage::cancel()
{
    reload();
}

void TimeZonePage::reload()
{
    const qint64 keep = m_record.id;
    auto rows = m_store.timeZones();
    m_rows = rows ? *rows : QList<admin::TimeZoneRow>{};
    int row = m_rows.isEmpty() ? -1 : 0;
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].id == keep)
            row = i;
    setCurrentRow(row);
}

void TimeZonePage::setCurrentRow(int row)
{
    m_current = row >= 0 && row < m_rows.size() ? row : -1;
    if (m_current < 0) {
        m_record = {};
        return;
    }
    auto record = m_store.timeZone(m_rows[m_current].id);
    m_record = record ? *record : admin::TimeZoneRecord{};
}

QString TimeZonePage::deleteRefusal() const
{
    return admin::TimeZoneStore::isDefaultZone(m_record.id) ? QString::fromLatin1(admin::kDefaultZoneRefused) : QString();
}

void TimeZonePage::beginAdd()
{
    // A new time zone admits the whole day every day.
    m_record = admin::TimeZoneRecord::wholeDay();
}

std::optional<FieldProblem> TimeZonePage::validate()
{
    if (m_record.name.trimmed().isEmpty())
        return FieldProblem{QStringLiteral("Please fill in Time Zone ID!"), QStringLiteral("name")};
    return std::nullopt;
}

std::optional<RecordFailure> TimeZonePage::save()
{
    auto saved = m_store.saveTimeZone(m_record);
    if (!saved)
        return failureOf(saved.error());
    m_record.id = *saved;
    return std::nullopt;
}

std::optional<RecordFailure> TimeZonePage::remove()
{
    if (m_store.deleteTimeZone(m_record.id) == admin::DeleteOutcome::Deleted)
        return std::nullopt;
    return RecordFailure{QStringLiteral("StatementError"), QStringLiteral("the time zone was not deleted")};
}

void TimeZonePage::cancel()
{
    reload();
}

} // namespace tavo::console

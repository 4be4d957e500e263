/*
 * Supplies the rules specific to each time-zone page: which records may not be deleted and which
 * field must be filled before a save. The group page also reads the zone list its boxes choose
 * from.
 */
#include "TimeZonePages.h"

namespace tavo::console {

void TimeZoneGroupPage::readChoices()
{
    auto zones = m_store.zoneChoices();
    // A failed zone read leaves the list empty instead of keeping the previous choices.
    m_zones = zones ? *zones : QList<admin::Choice>{};
}

QString TimeZoneGroupPage::deleteRefusal() const
{
    return admin::TimeZoneStore::isDefaultGroup(m_record.id) ? QString::fromLatin1(admin::kDefaultGroupRefused) : QString();
}

std::optional<FieldProblem> TimeZoneGroupPage::validate()
{
    // Only the name is checked. A name made only of spaces counts as empty, and the problem points
    // at the "name" field.
    if (m_record.name.trimmed().isEmpty())
        return FieldProblem{QStringLiteral("Please fill in Time Zone Group Name!"), QStringLiteral("name")};
    return std::nullopt;
}

QString TimeZonePage::deleteRefusal() const
{
    return admin::TimeZoneStore::isDefaultZone(m_record.id) ? QString::fromLatin1(admin::kDefaultZoneRefused) : QString();
}

std::optional<FieldProblem> TimeZonePage::validate()
{
    if (m_record.name.trimmed().isEmpty())
        return FieldProblem{QStringLiteral("Please fill in Time Zone ID!"), QStringLiteral("name")};
    return std::nullopt;
}

} // namespace tavo::console

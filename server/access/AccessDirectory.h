#pragma once
// What the access check needs, kept in memory beside the zone's templates and refreshed with them:
// each user's name, validity and time-zone group, and every time-zone group and time zone. The check
// reads the database first; while the database cannot answer it decides from here, so terminals are
// still answered. Whatever the directory does not know (a user, a group, a time zone) is refused.
// Replaced as a whole by each load; readers on any thread see one load or the next, never a mixture.
#include <QDateTime>
#include <QString>

#include <array>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "TimeZoneCheck.h"

namespace tavo {

struct DirectoryUser {
    int userId = 0;
    std::string name; // as the replies carry it (Latin-1); short names need no allocation
    int groupId = 0;
    bool valid = false;
};

struct DirectoryGroup {
    int groupId = 0;
    std::array<int, 5> zoneIds{}; // 0: empty slot
};

struct DirectoryZone {
    int zoneId = 0;
    std::array<std::optional<TimeSlot>, 7> days; // Monday first, as QDate::dayOfWeek() counts; empty: unreadable
};

struct DirectoryContents {
    std::vector<DirectoryUser> users;
    std::vector<DirectoryGroup> groups;
    std::vector<DirectoryZone> zones;
};

// What the access check found for a recognised user: `valid` when the user exists with USER_VALID 'Y'
// (then `userName` is the name), `allowed` when one of the group's time zones covers the moment.
struct AccessDecision {
    bool valid = false;
    bool allowed = false;
    QString userName;
    bool fromMemory = false;
    QString databaseFailure; // why the database was not asked, when fromMemory
    bool admitted() const { return valid && allowed; }
};

class AccessDirectory {
public:
    // Takes a fresh load; the lists need not be sorted.
    void replace(DirectoryContents contents);
    void clear();
    bool loaded() const;
    std::size_t userCount() const;
    // Refused (neither valid nor allowed) when nothing is loaded or the user is not in it.
    AccessDecision decide(int userId, const QDateTime& moment) const;

private:
    std::shared_ptr<const DirectoryContents> current() const;

    mutable std::mutex m_mutex;
    std::shared_ptr<const DirectoryContents> m_contents;
};

} // namespace tavo

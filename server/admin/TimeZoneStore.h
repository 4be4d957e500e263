#pragma once
// Time zones (TZ), time-zone groups (TZG) and which users are in which group. Zones 1 to 5 and
// group 1 are the defaults and are never deleted here. Every value is bound.
#include <QList>
#include <QPair>
#include <QString>
#include <QTime>

#include <array>

#include "core/Result.h"

namespace tavo {
class Storage;
}

namespace tavo::admin {

// Sunday first, as the columns TZ_SUN_IN .. TZ_SAT_OUT.
inline constexpr std::array<const char*, 7> kTimeZoneDays{"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};

struct TimeZoneRecord {
    qint64 id = 0; // 0: not saved yet
    QString name;
    std::array<QTime, 7> in{};
    std::array<QTime, 7> out{};
    // A new time zone admits the whole day every day.
    static TimeZoneRecord wholeDay();
};

struct TimeZoneRow {
    qint64 id = 0;
    QString name;
    std::array<QString, 7> days; // "hh:mm To hh:mm"
};

struct TimeZoneGroupRecord {
    qint64 id = 0;
    QString name;
    std::array<qint64, 5> zones{}; // 0: empty slot
};

struct TimeZoneGroupRow {
    qint64 id = 0;
    QString name;
    std::array<QString, 5> zoneNames; // empty for an empty slot
    std::array<qint64, 5> zoneIds{};
    // "( a, b, c, d, e )" as the user page shows it.
    QString zonesText() const;
};

struct GroupUser {
    QString userId;
    QString userName;
    QString department;
    QString section;
    QString groupName;
};

// The available-users search; empty parts add no condition.
struct GroupUserFilter {
    QString text;         // a LIKE pattern as typed
    bool byName = false;  // "User Name" chosen, else "User ID"
    QString departmentId; // empty: any
    QString sectionId;    // empty: any
};

using Choice = QPair<QString, QString>; // id, name

enum class DeleteOutcome { Deleted, Refused, Failed };

inline constexpr char kDefaultZoneRefused[] = "Cannot delete Default Time Zone!";
inline constexpr char kDefaultGroupRefused[] = "Cannot delete Default Time Zone Group !";

class TimeZoneStore {
public:
    explicit TimeZoneStore(Storage& storage) : m_storage(storage) {}

    static bool isDefaultZone(qint64 id) { return id >= 1 && id <= 5; }
    static bool isDefaultGroup(qint64 id) { return id == 1; }

    fp::Result<QList<TimeZoneRow>> timeZones();
    fp::Result<TimeZoneRecord> timeZone(qint64 id);
    // TZ_ID, TZ_NAME by name: the choices of a group's five boxes.
    fp::Result<QList<Choice>> zoneChoices();
    fp::Result<qint64> saveTimeZone(const TimeZoneRecord& record);
    DeleteOutcome deleteTimeZone(qint64 id);

    fp::Result<QList<TimeZoneGroupRow>> groups();
    fp::Result<TimeZoneGroupRecord> group(qint64 id);
    fp::Result<qint64> saveGroup(const TimeZoneGroupRecord& record);
    DeleteOutcome deleteGroup(qint64 id);

    fp::Result<QList<GroupUser>> selectedUsers(qint64 group);
    fp::Result<QList<GroupUser>> availableUsers(qint64 group, const GroupUserFilter& filter = {});
    bool assign(const QString& userId, qint64 group);
    bool unassign(const QString& userId) { return assign(userId, 0); }
    // Every user outside the group that the filter selects moves into it.
    bool assignAll(qint64 group, const GroupUserFilter& filter);
    bool unassignAll(qint64 group);

    fp::Result<QList<Choice>> departments();
    fp::Result<QList<Choice>> sections();

private:
    fp::Result<QList<GroupUser>> users(const QString& sql, const QVariantList& values);
    fp::Result<QList<Choice>> choices(const QString& sql);

    Storage& m_storage;
};

} // namespace tavo::admin

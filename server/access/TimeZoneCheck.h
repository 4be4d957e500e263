#pragma once
// The access time-zone check: a recognised user only counts when one of the (up to five) time zones
// of the user's group covers the moment's time of day on the moment's weekday.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>

#include <array>
#include <optional>

#include "core/Result.h"

namespace tavo {

class Storage;

struct TimeSlot {
    QTime in;
    QTime out;
};
// Slot k of a group; nullopt when TZ_ID_k names no time zone.
using GroupSlots = std::array<std::optional<TimeSlot>, 5>;

// True when some slot has in <= time <= out (both ends included, to the second). Empty slots never match,
// nor does a slot whose in equals its out: 00:00 to 00:00 is how a day without working time is written.
bool slotsAllow(const GroupSlots& zones, const QTime& timeOfDay);

// A TIME column's value: the driver hands it over as QTime, or as text for values it cannot map.
std::optional<QTime> timeOfColumn(const QVariant& value);

// "SUN", "MON", ... "SAT" for the date's weekday.
QString weekdayCode(const QDate& date);

// The group query for one weekday; the padded user number is its one bound value.
QString timeZoneStatement(const QString& dayCode);

// False when the user has no group (or the group does not exist) or no slot covers the moment.
// An error when the database could not answer; the caller refuses the identification then too.
fp::Result<bool> TimeZoneAllows(Storage& storage, const QString& paddedId, const QDateTime& moment);

} // namespace tavo

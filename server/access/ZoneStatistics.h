#pragma once
// The four counts of the server-information panel for one zone. Each only answers its number; the
// callers write the labels ("FingerPrints :", "Users :", "Logs :", "Terminals :").
#include <QString>

#include "core/Result.h"

namespace tavo {

class Storage;

// Templates of the users of the zone's departments.
fp::Result<qint64> ZoneTemplateCount(Storage& storage, const QString& zoneId);
// Users of the zone's departments plus users assigned to the zone directly.
fp::Result<qint64> ZoneUserCount(Storage& storage, const QString& zoneId);
// Transactions of the users of the zone's departments.
fp::Result<qint64> ZoneLogCount(Storage& storage, const QString& zoneId);
// Terminals of the zone's servers; 0 without asking when the server has no zone ("0").
fp::Result<qint64> ZoneDeviceCount(Storage& storage, const QString& zoneId);

} // namespace tavo

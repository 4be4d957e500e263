#pragma once
// The rows an enrolled finger touches: whether its user exists, the user row and template row written
// together, and the zone the user belongs to. The decisions around them stay with the caller.
#include <QString>

#include "core/Result.h"

namespace tavo {

class Storage;

fp::Result<bool> UserExists(Storage& storage, const QString& paddedId);

struct EnrolledFinger {
    QString paddedId;
    bool newUser = false;   // enter the user (in zoneId) instead of counting one more template
    QString zoneId;         // the zone a new user is entered in ("0" for none)
    int fingerIndex = 0;
    QString templateText;
    QString stamp;          // "yyyy-MM-dd hh:mm:ss"
};

// The user row and the template row go in together or not at all, and are never sent twice: a lost
// answer is a failure the caller reports, not a second finger.
fp::Status StoreEnrolledFinger(Storage& storage, const EnrolledFinger& finger);

// The zone of the user's department, else the zone the user is assigned to directly, else "0".
fp::Result<QString> ZoneOfUser(Storage& storage, const QString& paddedId);

} // namespace tavo

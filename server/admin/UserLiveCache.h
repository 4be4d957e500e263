#pragma once
// What the console's user and template windows need of the running identification service: whether
// it runs, its zone, and its engine cache (keyed by the numeric user number). A window passes one when
// it asks for a change that the cache must follow; with the service stopped only the tables change.
#include <QString>

#include "core/Result.h"

namespace tavo {

class EventLog;
class Storage;
class TemplateCache;

struct UserLiveCache {
    bool running = false;
    QString zoneId;               // ServerZoneId
    TemplateCache* cache = nullptr; // the open cache while running
    EventLog* eventLog = nullptr;   // the main window's event log (may be null)

    bool active() const { return running && cache; }
};

// The error box of a failed step: context + "<class> error raised, with message : <message>".
QString raisedFailure(const QString& context, const fp::Error& error);

// The rule of the zone loader: the user's department is in the zone, or the user's own zone is it.
// False (not an error) for an unknown user.
fp::Result<bool> userBelongsToZone(Storage& storage, const QString& userId, const QString& zoneId);

// Puts the user's stored templates into the live cache ("0" for an empty one). A template the
// engine refuses is written to SYSLOG as sysLogPrefix + number + " Error:" + class-message and to the
// event log as "Decode Template Failed ID: " + number; the others still go in. The refused count.
fp::Result<int> cacheUserTemplates(Storage& storage, const UserLiveCache& live, const QString& userId,
                                   const QString& sysLogPrefix);

} // namespace tavo

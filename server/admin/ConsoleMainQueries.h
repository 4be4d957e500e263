#pragma once
// The reads of the console's main window: the server-information panel, the online-client grid and
// the identified user's details. Each runs on the calling thread's connection (the window runs them
// off its own thread).
#include <QList>
#include <QString>
#include <QVariantList>

#include "core/Result.h"

namespace tavo {

class ClientTracker;
class Storage;

struct ServerInformation {
    QString ip;
    QString zoneId = QStringLiteral("0");
    QString serverId = QStringLiteral("0");
    QString zoneName = QStringLiteral("-");
    qint64 templates = 0;
    qint64 users = 0;
    qint64 logs = 0;
    qint64 terminals = 0;
};

// DisplayServerInformation's reads, in its order; the first failure ends it (the fields not reached
// keep their defaults and the error is the answer). clients, when given, reloads the valid terminals.
fp::Result<ServerInformation> readServerInformation(Storage& storage, const QString& localIp, ClientTracker* clients);

// ZN_NAME of the zone in the shared zone list; "-" when it is not there.
fp::Result<QString> zoneNameOf(Storage& storage, const QString& zoneId);

// The online-client grid: DEV_ID, C_IP, C_DATE, D_DATE in C_ID order.
fp::Result<QList<QVariantList>> onlineClientRows(Storage& storage);

struct UserDetails {
    QString empNo;
    QString issued;
    QString valid;
};
// USER_EMPNO, REG_DATE and USER_VALID of a user (empty fields when there is no such user).
fp::Result<UserDetails> identifiedUserDetails(Storage& storage, const QString& userId);

// SYSSETTING row 5 is "1": the service starts by itself after login.
bool autoStartWanted(Storage& storage);

} // namespace tavo

#pragma once
// Which server and zone this machine is, found by its own IP address in table SERVER.
#include <QString>

#include "core/Result.h"

namespace tavo {

class Storage;

// The address the server goes by: the command-line option when given, else the "LocalIp" setting
// (when not "NULL"), else the first non-loopback IPv4 address of the machine ("" when it has none).
QString resolveLocalIp(const QString& option, const QString& setting);
QString firstNonLoopbackIPv4();

// ZN_ID of the server row with this address, "0" when there is none.
fp::Result<QString> ServerZoneId(Storage& storage, const QString& ip);
// SVR_ID of the server row with this address, "" when there is none.
fp::Result<QString> ServerId(Storage& storage, const QString& ip);

} // namespace tavo

#pragma once
// Device rows: the terminal number of an address, and the rows of scanner stations. A station seen for the first time is entered disabled
// (DEV_VALID 'N') until an operator enables it, and a known station's DEV_VALID is never changed by
// a connection: an unknown peer must not grant itself the right to identify and enroll.
#include <QString>

#include "core/Result.h"

namespace tavo {

class Storage;

// One more than the highest terminal number, "1" when there is none yet.
fp::Result<QString> NextDeviceId(Storage& storage);

// Whether ip is an enabled scanner station of this server: the only stations admitted.
fp::Result<bool> ScannerAdmitted(Storage& storage, const QString& ip, const QString& serverId);
// The terminal number of the device at ip (the first row, for an address entered twice), "0" when none.
fp::Result<QString> DeviceIdOf(Storage& storage, const QString& ip);
// Whether any device row has the address.
fp::Result<bool> DeviceKnown(Storage& storage, const QString& ip);
// Enters or re-assigns the station at ip to this server (serverId) and reports the status line
// "Insert ZENT : <ip>" or "Update ZENT : <ip>". False when the database refused (already reported).
bool RegisterScanner(Storage& storage, const QString& ip, const QString& serverId);

} // namespace tavo

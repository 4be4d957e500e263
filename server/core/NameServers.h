#pragma once
// The name-server addresses the site keeps for its terminals (table DNS), in their order.
#include <QStringList>

#include "core/Result.h"

namespace tavo {

class Storage;

fp::Result<QStringList> NameServerAddresses(Storage& storage);

} // namespace tavo

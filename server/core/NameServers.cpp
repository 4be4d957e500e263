/*
 * Reads each DNS_IP of table DNS in DNS_ID order into a list; a failed query passes its error
 * through unchanged.
 */
#include "NameServers.h"

#include <QSqlQuery>

#include "Storage.h"

namespace tavo {

fp::Result<QStringList> NameServerAddresses(Storage& storage)
{
    auto rows = storage.query({QStringLiteral("SELECT DNS_IP FROM DNS ORDER BY DNS_ID"), {}});
    if (!rows)
        return rows.error();
    QStringList addresses;
    while (rows->next())
        addresses.append(rows->value(0).toString());
    return addresses;
}

} // namespace tavo

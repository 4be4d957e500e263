/*
 * Finds the address this machine goes by and looks it up in table SERVER. Both lookups share one
 * helper that binds the address and returns the first column of the first row, or a fixed fallback
 * when no row matches.
 */
#include "ServerIdentity.h"

#include <QHostAddress>
#include <QNetworkInterface>
#include <QSqlQuery>

#include "Storage.h"

namespace tavo {
namespace {

fp::Result<QString> firstValue(Storage& storage, const QString& sql, const QString& ip, const QString& absent)
{
    auto query = storage.query({sql, {ip}});
    if (!query)
        return query.error();
    // An unmatched address is not an error: the caller's fallback is returned, "0" for the zone
    // and "" for the server id.
    if (!query->next())
        return absent;
    return query->value(0).toString();
}

} // namespace

QString firstNonLoopbackIPv4()
{
    const auto addresses = QNetworkInterface::allAddresses();
    for (const QHostAddress& address : addresses)
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
            return address.toString();
    return {};
}

QString resolveLocalIp(const QString& option, const QString& setting)
{
    if (!option.trimmed().isEmpty())
        return option.trimmed();
    // "NULL" is what an absent settings value reads as by default, so it counts as no setting.
    if (!setting.trimmed().isEmpty() && setting != QStringLiteral("NULL"))
        return setting.trimmed();
    return firstNonLoopbackIPv4();
}

fp::Result<QString> ServerZoneId(Storage& storage, const QString& ip)
{
    return firstValue(storage, QStringLiteral("SELECT ZN_ID FROM SERVER WHERE SVR_IP=? "), ip, QStringLiteral("0"));
}

fp::Result<QString> ServerId(Storage& storage, const QString& ip)
{
    return firstValue(storage, QStringLiteral("SELECT SVR_ID FROM SERVER WHERE SVR_IP=? "), ip, QString());
}

} // namespace tavo

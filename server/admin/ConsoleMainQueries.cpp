/*
 * Runs the console main window's reads through Storage::query and turns the results into plain
 * structs and rows. readServerInformation chains the zone, server, name and count reads in order
 * and returns the first error it meets.
 */
#include "ConsoleMainQueries.h"

#include <QDateTime>
#include <QSqlQuery>

#include "ClientTracker.h"
#include "ServerIdentity.h"
#include "Storage.h"
#include "ZoneStatistics.h"

namespace tavo {

fp::Result<QString> zoneNameOf(Storage& storage, const QString& zoneId)
{
    // Every zone is read and ZN_ID is compared as text here, not in SQL; "-" is returned when none
    // matches.
    auto zones = storage.query({QStringLiteral("SELECT * FROM ZONE ORDER BY ZN_NAME"), {}});
    if (!zones)
        return zones.error();
    while (zones->next())
        if (zones->value(QStringLiteral("ZN_ID")).toString() == zoneId)
            return zones->value(QStringLiteral("ZN_NAME")).toString();
    return QStringLiteral("-");
}

fp::Result<ServerInformation> readServerInformation(Storage& storage, const QString& localIp, ClientTracker* clients)
{
    ServerInformation info;
    info.ip = localIp;
    auto zone = ServerZoneId(storage, localIp);
    if (!zone)
        return zone.error();
    // An empty zone id becomes "0", which the terminal count below and ZoneDeviceCount both treat
    // as no zone.
    info.zoneId = zone->isEmpty() ? QStringLiteral("0") : *zone;
    auto server = ServerId(storage, localIp);
    if (!server)
        return server.error();
    info.serverId = server->isEmpty() ? QStringLiteral("0") : *server;
    // The result of the reload is discarded, so the reads continue whatever it returns.
    if (clients)
        (void)clients->LoadValidTerminals(info.serverId);
    auto name = zoneNameOf(storage, info.zoneId);
    if (!name)
        return name.error();
    info.zoneName = *name;
    auto templates = ZoneTemplateCount(storage, info.zoneId);
    if (!templates)
        return templates.error();
    info.templates = *templates;
    auto users = ZoneUserCount(storage, info.zoneId);
    if (!users)
        return users.error();
    info.users = *users;
    auto logs = ZoneLogCount(storage, info.zoneId);
    if (!logs)
        return logs.error();
    info.logs = *logs;
    // With no zone, terminals keeps its default of 0 and no device query is run.
    if (info.zoneId != QStringLiteral("0")) {
        auto terminals = ZoneDeviceCount(storage, info.zoneId);
        if (!terminals)
            return terminals.error();
        info.terminals = *terminals;
    }
    return info;
}

fp::Result<QList<QVariantList>> onlineClientRows(Storage& storage)
{
    auto query = storage.query({QStringLiteral("SELECT DEV_ID, C_IP, C_DATE, D_DATE FROM CLIENT ORDER BY C_ID"), {}});
    if (!query)
        return query.error();
    QList<QVariantList> rows;
    while (query->next())
        rows.append({query->value(0), query->value(1), query->value(2), query->value(3)});
    return rows;
}

fp::Result<UserDetails> identifiedUserDetails(Storage& storage, const QString& userId)
{
    auto query = storage.query(
        {QStringLiteral("SELECT USER_EMPNO, REG_DATE, USER_VALID FROM USER WHERE USER_ID=?"), {userId}});
    if (!query)
        return query.error();
    UserDetails details;
    if (query->next()) {
        details.empNo = query->value(0).toString();
        // A null or unreadable REG_DATE gives an invalid date time, whose text is empty.
        details.issued = query->value(1).toDateTime().toString(QStringLiteral("dd-MM-yyyy hh:mm:ss"));
        details.valid = query->value(2).toString();
    }
    return details;
}

bool autoStartWanted(Storage& storage)
{
    auto row = storage.query({QStringLiteral("SELECT SYS_VALUE FROM SYSSETTING WHERE SYS_ID = 5"), {}});
    // A failed query, a missing row or any value other than "1" all mean no automatic start.
    return row && row->next() && row->value(0).toString() == QStringLiteral("1");
}

} // namespace tavo

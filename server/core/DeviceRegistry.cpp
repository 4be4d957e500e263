#include "DeviceRegistry.h"

#include <QSqlQuery>

#include "FailureReporter.h"
#include "Storage.h"

namespace tavo {

fp::Result<QString> NextDeviceId(Storage& storage)
{
    auto query = storage.query({QStringLiteral("SELECT MAX(DEV_ID)+1 AS DID FROM DEVICE "), {}});
    if (!query)
        return query.error();
    // MAX over no rows is NULL: the first device is number 1.
    if (!query->next() || query->value(0).isNull())
        return QStringLiteral("1");
    bool whole = false;
    const qlonglong number = query->value(0).toLongLong(&whole);
    return whole ? QString::number(number) : QString::number(query->value(0).toDouble(), 'f', 0);
}

bool RegisterScanner(Storage& storage, const QString& ip, const QString& serverId)
{
    auto known = storage.query({QStringLiteral("SELECT DEV_IP FROM DEVICE WHERE DEV_IP=?"), {ip}});
    if (!known) {
        storage.reporter().reportFailure(QStringLiteral("ExecDB Failed\n\rError : ")
                                         + QString::fromStdString(known.error().message));
        return false;
    }
    if (known->next()) {
        if (!storage.ExecDB({QStringLiteral("UPDATE DEVICE SET SVR_ID =? WHERE DEV_IP=?"), {serverId, ip}}))
            return false;
        storage.reporter().reportStatus(QStringLiteral("Update ZENT : ") + ip);
        return true;
    }
    auto deviceId = NextDeviceId(storage);
    if (!deviceId) {
        storage.reporter().reportFailure(QStringLiteral("ExecDB Failed\n\rError : ")
                                         + QString::fromStdString(deviceId.error().message));
        return false;
    }
    const Statement insert{
        QStringLiteral("INSERT INTO DEVICE(DEV_IP,DEV_MODEL, DEV_ID, SVR_ID, DEV_VALID, DEV_SN )VALUES (?, ?, ?, ?, ?, ?)"),
        {ip, QStringLiteral("ZENT Scanner"), *deviceId, serverId, QStringLiteral("N"), QStringLiteral("ZENT_") + *deviceId}};
    if (!storage.ExecDB(insert))
        return false;
    storage.reporter().reportStatus(QStringLiteral("Insert ZENT : ") + ip);
    return true;
}

} // namespace tavo

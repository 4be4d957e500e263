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

fp::Result<QString> DeviceIdOf(Storage& storage, const QString& ip)
{
    auto query = storage.query({QStringLiteral("SELECT DEV_ID FROM DEVICE WHERE DEV_IP=? ORDER BY ID LIMIT 1"), {ip}});
    if (!query)
        return query.error();
    return query->next() ? query->value(0).toString() : QStringLiteral("0");
}

namespace {

constexpr char kScannerModel[] = "ZENT Scanner";
// Every station that loses a race takes the next number, so N stations entering together need up to N tries.
constexpr int kNumberAttempts = 32;

void reportDbFailure(Storage& storage, const fp::Error& error)
{
    storage.reporter().reportFailure(QStringLiteral("ExecDB Failed\n\rError : ") + QString::fromStdString(error.message));
}

} // namespace

fp::Result<bool> ScannerAdmitted(Storage& storage, const QString& ip, const QString& serverId)
{
    if (serverId.isEmpty())
        return false;
    auto station = storage.query({QStringLiteral("SELECT DEV_ID FROM DEVICE WHERE DEV_IP=? AND SVR_ID=? AND DEV_VALID='Y' "
                                                 "AND DEV_MODEL=?"),
                                  {ip, serverId, QString::fromLatin1(kScannerModel)}});
    if (!station)
        return station.error();
    return station->next();
}

fp::Result<bool> DeviceKnown(Storage& storage, const QString& ip)
{
    auto known = storage.query({QStringLiteral("SELECT DEV_IP FROM DEVICE WHERE DEV_IP=?"), {ip}});
    if (!known)
        return known.error();
    return known->next();
}

bool RegisterScanner(Storage& storage, const QString& ip, const QString& serverId)
{
    auto known = DeviceKnown(storage, ip);
    if (!known) {
        reportDbFailure(storage, known.error());
        return false;
    }
    if (*known) {
        // Only a scanner station's own row follows it; a terminal's row at the address stays as the
        // operator set it.
        if (!storage.ExecDB({QStringLiteral("UPDATE DEVICE SET SVR_ID =? WHERE DEV_IP=? AND DEV_MODEL=?"),
                             {serverId, ip, QString::fromLatin1(kScannerModel)}}))
            return false;
        storage.reporter().reportStatus(QStringLiteral("Update ZENT : ") + ip);
        return true;
    }
    // Two stations entered at once may take the same number: the unique key refuses the second, which
    // takes the next one.
    for (int attempt = 0; attempt < kNumberAttempts; ++attempt) {
        auto deviceId = NextDeviceId(storage);
        if (!deviceId) {
            reportDbFailure(storage, deviceId.error());
            return false;
        }
        const Statement insert{
            QStringLiteral("INSERT INTO DEVICE(DEV_IP,DEV_MODEL, DEV_ID, SVR_ID, DEV_VALID, DEV_SN )VALUES (?, ?, ?, ?, ?, ?)"),
            {ip, QString::fromLatin1(kScannerModel), *deviceId, serverId, QStringLiteral("N"),
             QStringLiteral("ZENT_") + *deviceId}};
        auto inserted = storage.writeAll({insert});
        if (inserted) {
            storage.reporter().reportStatus(QStringLiteral("Insert ZENT : ") + ip);
            return true;
        }
        // Another station took the number first (duplicate), or the two inserts crossed in InnoDB's key locks
        // (deadlock, the loser rolled back): either way nothing was written, so the next number is tried.
        const auto message = QString::fromStdString(inserted.error().message);
        if (!message.contains(QStringLiteral("Duplicate entry")) && !message.contains(QStringLiteral("Deadlock"))) {
            reportDbFailure(storage, inserted.error());
            return false;
        }
    }
    storage.reporter().reportFailure(QStringLiteral("ExecDB Failed\n\rError : no free device number for ") + ip);
    return false;
}

} // namespace tavo

#pragma once
// The DEVICE rows the terminal window lists and edits, the servers its server box offers, and the
// serial-number rule of Save. Every value is bound.
#include <QList>
#include <QString>

#include "core/Result.h"

namespace tavo {
class Storage;
}

namespace tavo::admin {

struct TerminalRecord {
    qint64 id = 0; // DEVICE.ID; 0 for a row not saved yet
    QString devId;
    QString ip;
    QString serialNumber;
    QString firmware;
    QString model;
    QString valid = QStringLiteral("N");
    QString serverId = QStringLiteral("0");
};

struct TerminalRow {
    TerminalRecord record;
    QString serverName;
    QString zoneName;
};

struct ServerChoice {
    QString id;
    QString name;
    QString zoneId;
};

class TerminalStore {
public:
    explicit TerminalStore(Storage& storage) : m_storage(storage) {}

    // The list, by terminal number, with each terminal's server and zone names.
    fp::Result<QList<TerminalRow>> list();
    fp::Result<TerminalRecord> record(qint64 id);
    // SELECT SVR_ID, SVR_NAME, ZN_ID FROM SERVER ORDER BY SVR_NAME.
    fp::Result<QList<ServerChoice>> servers();
    // The zone name of a server's zone; empty when the zone does not exist.
    fp::Result<QString> zoneName(const QString& zoneId);
    // Whether another row (not rowId) holds that serial number.
    fp::Result<bool> serialNumberTaken(const QString& serialNumber, qint64 rowId);
    // Inserts (id 0) or updates the row through PostDB; the new row's id is written back.
    bool save(TerminalRecord& record);
    bool remove(qint64 id);
    // The row whose address is ip, 0 when none.
    fp::Result<qint64> idByIp(const QString& ip);

private:
    Storage& m_storage;
};

} // namespace tavo::admin

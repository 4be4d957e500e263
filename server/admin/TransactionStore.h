#pragma once
// GENERAL_LOG as the transaction browser reads and writes it: pages of a view with the total, rows
// added and corrected by hand, the three deletes, the choices of the edit boxes and the CSV export.
#include <QDate>
#include <QList>
#include <QString>
#include <QTime>

#include "TransactionSearch.h"
#include "core/Result.h"

namespace tavo {
class Storage;
}

namespace tavo::admin {

inline constexpr qint64 kTransactionPageSize = 1000;

struct TransactionEntry {
    qint64 glogId = 0;
    QString date; // "yyyy-mm-dd"
    QString time; // "hh:mm:ss AM"
    QDate logDate;
    QTime logTime;
    QString userId;
    QString userName;
    QString userPhoto;
    QString department;
    QString section;
    QString deviceIp;
    QString deviceId;
    QString serverId;
    QString serverName;
    QString zoneName;
    QString zoneId;
};

struct TransactionPage {
    QList<TransactionEntry> rows;
    qint64 total = 0; // FOUND_ROWS() when asked for, else -1
};

// Where the pages of a view start, and its total: page moves read a page by its id range instead of
// walking past every row before it.
struct TransactionPageIndex {
    qint64 total = 0;
    qint64 pageSize = kTransactionPageSize;
    QList<qint64> starts; // GLOG_ID of the first row of each page, newest page first

    qint64 pages() const { return starts.size(); }
};

struct TransactionUser {
    QString userId;
    QString userName;
    QString department;
    QString section;
    QString zoneName;
    QString zoneId; // "0" when the user has none
    QString photo;
};

struct DeviceChoice {
    QString devId;
    QString ip;
    QString serverName;
};

struct TransactionWrite {
    QString userId;
    QString deviceId; // "0" when none
    QString serverId;
    QDate date;
    QTime time;
};

// The search boxes' choices: id and name, by name (devices: DEV_ID and DEV_IP, by address).
struct TransactionLookups {
    QList<QPair<QString, QString>> departments;
    QList<QPair<QString, QString>> sections;
    QList<QPair<QString, QString>> servers;
    QList<QPair<QString, QString>> zones;
    QList<QPair<QString, QString>> devices;
};

// The grid's columns, in order, as the CSV header.
QStringList transactionColumns();

class TransactionStore {
public:
    explicit TransactionStore(Storage& storage) : m_storage(storage) {}

    fp::Result<TransactionPage> page(const TransactionView& view, qint64 offset, bool withTotal,
                                     qint64 count = kTransactionPageSize);
    // The total and page starts of a view: one walk over it.
    fp::Result<TransactionPageIndex> pageIndex(const TransactionView& view, qint64 pageSize = kTransactionPageSize);
    // Page pageNo (from 0) of a view through its index; an empty page past the last one.
    fp::Result<TransactionPage> pageAt(const TransactionView& view, const TransactionPageIndex& index, qint64 pageNo);
    fp::Result<qint64> countListed(const TransactionView& view);
    fp::Result<qint64> countAll();
    bool deleteCurrent(qint64 glogId);
    // Every row the view lists (all pages); no search box filled means every row.
    bool deleteListed(const TransactionView& view);
    bool deleteAll();

    bool insert(const TransactionWrite& row);
    bool update(qint64 glogId, const TransactionWrite& row);

    // "SELECT USER_ID, USER_NAME, ... FROM USER ORDER BY USER_ID", padded ids.
    fp::Result<QList<TransactionUser>> users();
    fp::Result<TransactionUser> userInfo(const QString& userId);
    fp::Result<QList<DeviceChoice>> devicesOfZone(const QString& zoneId);
    fp::Result<QList<QPair<QString, QString>>> serversOfZone(const QString& zoneId);
    fp::Result<TransactionLookups> lookups();

    // Writes every row the view lists to a UTF-8 CSV file with a header row; the number of rows.
    fp::Result<qint64> exportCsv(const TransactionView& view, const QString& path);

private:
    fp::Result<QList<QPair<QString, QString>>> pairs(const QString& sql, const QVariantList& values = {});

    Storage& m_storage;
};

} // namespace tavo::admin

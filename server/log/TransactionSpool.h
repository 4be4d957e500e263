#pragma once
// Transactions that could not reach the database, kept on local disk until it answers again.
// The file is append-only: a "T" line per transaction and a "W" line once it has been written, each
// flushed to disk before the call returns, so a power cut loses neither. Lines a crash cut short are
// dropped when the file is opened again. Once nothing is pending the file is emptied.
#include <QList>
#include <QString>

#include <mutex>
#include <optional>

#include "core/Result.h"

namespace tavo {

struct SpooledTransaction {
    QString id;                   // unique, names the transaction in the file and in its SYSLOG mark
    QString userId;               // padded
    QString peerIp;
    std::optional<QString> devId; // unset when the terminal number could not be looked up yet
    QString serverId;
    QString date;                 // "yyyy-mm-dd"
    QString time;                 // "hh:mm:ss"
    // The database may have committed it already: its connection was lost during the commit.
    bool inDoubt = false;
};

class TransactionSpool {
public:
    explicit TransactionSpool(QString path);

    const QString& path() const { return m_path; }

    // Reads what is pending; a missing file is an empty spool.
    fp::Status open();
    fp::Status append(const SpooledTransaction& transaction);
    fp::Status markWritten(const QString& id);

    QList<SpooledTransaction> pending() const;
    bool hasPending() const;
    // Lines of the file that could not be read (cut short or damaged) at the last open().
    int unreadableLines() const { return m_unreadable; }

    // "transactions.spool" in the user's data folder: it must outlive the program and its updates.
    static QString defaultPath();
    // A fresh transaction id.
    static QString newId();

private:
    fp::Status appendLine(const QByteArray& line);
    fp::Status truncate();

    QString m_path;
    mutable std::mutex m_mutex;
    QList<SpooledTransaction> m_pending;
    int m_unreadable = 0;
};

} // namespace tavo

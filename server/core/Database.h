#pragma once
// The database connection on the shared settings, one per thread: Qt SQL connections must only be
// used by the thread that made them, and "SELECT FOUND_ROWS()" must reach the connection that ran
// the search. A connection lost to a server restart or a kill is re-opened before the next
// statement (Storage asks for that through reopen()).
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

#include "DbSettings.h"
#include "core/Result.h"

namespace tavo {

class Database {
public:
    explicit Database(DbSettings settings);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const DbSettings& settings() const { return m_settings; }

    // The calling thread's connection, opened on first use (and again after it was closed).
    fp::Result<QSqlDatabase> connection();
    // Drops the calling thread's connection and opens a fresh one.
    fp::Result<QSqlDatabase> reopen();
    // Ends the calling thread's connection now rather than at thread exit.
    void closeThisThread();

    // Answers a trivial statement: tells a lost connection from a statement that failed on its own.
    static bool isAlive(QSqlDatabase& db);
    // QMARIADB where the driver plugin offers that name, QMYSQL otherwise.
    static QString driverName();

private:
    QString connectionName() const;
    fp::Result<QSqlDatabase> open(QSqlDatabase db);

    DbSettings m_settings;
    quint64 m_id;
};

// Whether the database refused the values themselves (a constraint or a value it cannot store): such a
// row is refused for good. Every other failure (lost connection, lock wait, deadlock, read-only node,
// missing table) may pass, and what was to be written waits for another try.
bool isDataError(const QSqlError& error);

// The error "class" that failure texts name (the kind of QSqlError) and its message.
QString sqlErrorClass(const QSqlError& error);
QString sqlErrorMessage(const QSqlError& error);

} // namespace tavo

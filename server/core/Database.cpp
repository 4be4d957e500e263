/*
 * Keeps one Qt SQL connection per Database object and thread, named from the object's id and the
 * thread id, and provides helpers that classify and format a QSqlError. connection() reuses or
 * creates the thread's named connection, open() sets the session lock wait after each open, and
 * reopen() closes and reopens it. Each name created here is recorded in a thread_local list whose
 * destructor removes it at thread exit; closeThisThread removes one earlier and drops it from that
 * list.
 */
#include "Database.h"

#include <QSqlQuery>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <vector>

namespace tavo {
namespace {

// Each Database takes a distinct id, so two objects on the same thread never share a connection
// name.
std::atomic<quint64> g_nextId{1};

// Removes the connections a thread made when the thread ends, so that Qt's connection registry
// does not grow with every short-lived connection thread.
struct ThreadConnections {
    std::vector<QString> names;
    ~ThreadConnections()
    {
        for (const QString& name : names) {
            {
                // The handle is scoped so that it is released before removeDatabase, which expects
                // no live handle to the connection.
                QSqlDatabase db = QSqlDatabase::database(name, false);
                db.close();
            }
            QSqlDatabase::removeDatabase(name);
        }
    }
};
thread_local ThreadConnections t_connections;

fp::Error dbError(const QString& text)
{
    return fp::makeError(fp::ErrorCode::IoError, text.toStdString());
}

} // namespace

Database::Database(DbSettings settings) : m_settings(std::move(settings)), m_id(g_nextId++) {}

Database::~Database()
{
    closeThisThread();
}

QString Database::driverName()
{
    // Decided once per process; later calls return the first answer.
    static const QString name = QSqlDatabase::isDriverAvailable(QStringLiteral("QMARIADB")) ? QStringLiteral("QMARIADB")
                                                                                          : QStringLiteral("QMYSQL");
    return name;
}

QString Database::connectionName() const
{
    // For example, object 2 on a thread with id 140 gives "tavo-2-140".
    return QStringLiteral("tavo-%1-%2").arg(m_id).arg(reinterpret_cast<quintptr>(QThread::currentThreadId()));
}

fp::Result<QSqlDatabase> Database::connection()
{
    const QString name = connectionName();
    // An existing name means this thread made the connection before; if it was closed, it is
    // opened again with the settings it already carries.
    if (QSqlDatabase::contains(name)) {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isOpen())
            return db;
        return open(db);
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(driverName(), name);
    // Recorded before the validity check, so a connection made without a driver is still removed
    // at thread exit.
    t_connections.names.push_back(name);
    if (!db.isValid())
        return dbError(QStringLiteral("the MariaDB/MySQL driver for Qt SQL is not installed (libqt6sql6-mysql)"));
    db.setHostName(m_settings.server);
    db.setPort(m_settings.port);
    db.setDatabaseName(m_settings.name);
    db.setUserName(m_settings.user);
    db.setPassword(m_settings.password);
    // Connecting waits at most 5 seconds; reads and writes use ioTimeoutSeconds, e.g. 30 gives
    // "MYSQL_OPT_READ_TIMEOUT=30;MYSQL_OPT_WRITE_TIMEOUT=30".
    db.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=5;MYSQL_OPT_READ_TIMEOUT=%1;MYSQL_OPT_WRITE_TIMEOUT=%1")
                             .arg(m_settings.ioTimeoutSeconds));
    return open(db);
}

fp::Result<QSqlDatabase> Database::open(QSqlDatabase db)
{
    if (!db.open())
        return dbError(sqlErrorMessage(db.lastError()));
    QSqlQuery session(db);
    // The lock wait is a session setting, so it is set after every open, reopens included; if it
    // fails, the whole open returns the error.
    if (!session.exec(QStringLiteral("SET SESSION innodb_lock_wait_timeout=%1").arg(m_settings.lockWaitSeconds)))
        return dbError(sqlErrorMessage(session.lastError()));
    return db;
}

fp::Result<QSqlDatabase> Database::reopen()
{
    const QString name = connectionName();
    // Without an existing name there is nothing to drop, so a first connection is made instead.
    if (QSqlDatabase::contains(name)) {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        db.close();
        return open(db);
    }
    return connection();
}

void Database::closeThisThread()
{
    const QString name = connectionName();
    if (!QSqlDatabase::contains(name))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    // Taking the name off the thread's list keeps the thread-exit cleanup from removing it a
    // second time.
    std::erase(t_connections.names, name);
}

bool Database::isAlive(QSqlDatabase& db)
{
    if (!db.isOpen())
        return false;
    QSqlQuery probe(db);
    // DO evaluates an expression and returns no rows, so success only shows that the server
    // answered.
    return probe.exec(QStringLiteral("DO 1"));
}

QString sqlErrorClass(const QSqlError& error)
{
    // NoError and UnknownError both fall through to "UnknownError".
    switch (error.type()) {
    case QSqlError::ConnectionError: return QStringLiteral("ConnectionError");
    case QSqlError::StatementError: return QStringLiteral("StatementError");
    case QSqlError::TransactionError: return QStringLiteral("TransactionError");
    case QSqlError::UnknownError:
    case QSqlError::NoError: break;
    }
    return QStringLiteral("UnknownError");
}

bool isDataError(const QSqlError& error)
{
    // MariaDB's numbers for integrity constraints and for values that do not fit their column.
    static const int dataErrors[] = {
        1048, // column cannot be null
        1062, // duplicate entry
        1169, // unique constraint
        1136, // column count does not match
        1216, 1217, 1451, 1452, // foreign keys
        1264, // out of range
        1265, // data truncated
        1292, // incorrect value
        1364, // no default value
        1366, // incorrect value for the column
        1406, // data too long
        1411, // incorrect value for the function
        1690, // value out of range
        3819, 4025, // CHECK constraint
    };
    bool isNumber = false;
    // A native code that is not a whole number, an empty one included, is never a data error.
    const int code = error.nativeErrorCode().toInt(&isNumber);
    if (!isNumber)
        return false;
    return std::find(std::begin(dataErrors), std::end(dataErrors), code) != std::end(dataErrors);
}

QString sqlErrorMessage(const QSqlError& error)
{
    // For example, driver text "Unable to execute" and database text "Duplicate entry" give
    // "Unable to execute: Duplicate entry"; when one is empty, the other is returned alone.
    const QString database = error.databaseText().trimmed();
    const QString driver = error.driverText().trimmed();
    if (database.isEmpty())
        return driver;
    if (driver.isEmpty())
        return database;
    return driver + QStringLiteral(": ") + database;
}

} // namespace tavo

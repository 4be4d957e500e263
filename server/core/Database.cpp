#include "Database.h"

#include <QSqlQuery>
#include <QThread>

#include <atomic>
#include <vector>

namespace tavo {
namespace {

std::atomic<quint64> g_nextId{1};

// Removes the connections a thread made when the thread ends, so that Qt's connection registry
// does not grow with every short-lived connection thread.
struct ThreadConnections {
    std::vector<QString> names;
    ~ThreadConnections()
    {
        for (const QString& name : names) {
            {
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
    static const QString name = QSqlDatabase::isDriverAvailable(QStringLiteral("QMARIADB")) ? QStringLiteral("QMARIADB")
                                                                                          : QStringLiteral("QMYSQL");
    return name;
}

QString Database::connectionName() const
{
    return QStringLiteral("tavo-%1-%2").arg(m_id).arg(reinterpret_cast<quintptr>(QThread::currentThreadId()));
}

fp::Result<QSqlDatabase> Database::connection()
{
    const QString name = connectionName();
    if (QSqlDatabase::contains(name)) {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isOpen())
            return db;
        return open(db);
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(driverName(), name);
    t_connections.names.push_back(name);
    if (!db.isValid())
        return dbError(QStringLiteral("the MariaDB/MySQL driver for Qt SQL is not installed (libqt6sql6-mysql)"));
    db.setHostName(m_settings.server);
    db.setPort(m_settings.port);
    db.setDatabaseName(m_settings.name);
    db.setUserName(m_settings.user);
    db.setPassword(m_settings.password);
    db.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=5"));
    return open(db);
}

fp::Result<QSqlDatabase> Database::open(QSqlDatabase db)
{
    if (!db.open())
        return dbError(sqlErrorMessage(db.lastError()));
    return db;
}

fp::Result<QSqlDatabase> Database::reopen()
{
    const QString name = connectionName();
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
    std::erase(t_connections.names, name);
}

bool Database::isAlive(QSqlDatabase& db)
{
    if (!db.isOpen())
        return false;
    QSqlQuery probe(db);
    return probe.exec(QStringLiteral("DO 1"));
}

QString sqlErrorClass(const QSqlError& error)
{
    switch (error.type()) {
    case QSqlError::ConnectionError: return QStringLiteral("ConnectionError");
    case QSqlError::StatementError: return QStringLiteral("StatementError");
    case QSqlError::TransactionError: return QStringLiteral("TransactionError");
    case QSqlError::UnknownError:
    case QSqlError::NoError: break;
    }
    return QStringLiteral("UnknownError");
}

QString sqlErrorMessage(const QSqlError& error)
{
    const QString database = error.databaseText().trimmed();
    const QString driver = error.driverText().trimmed();
    if (database.isEmpty())
        return driver;
    if (driver.isEmpty())
        return database;
    return driver + QStringLiteral(": ") + database;
}

} // namespace tavo

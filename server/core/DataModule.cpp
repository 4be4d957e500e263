/*
 * Builds the database and the storage over it, then drives start-up: ConnectToDatabase opens the
 * calling thread's connection and records what it connected to, and openSharedQueries runs each
 * start-up statement in order. The storage is built over m_database, so m_database must be
 * declared before it.
 */
#include "DataModule.h"

#include "FailureReporter.h"
#include "SharedQueries.h"
#include "SysLog.h"

namespace tavo {

DataModule::DataModule(DbSettings settings, FailureReporter& reporter)
    : m_database(std::move(settings)), m_storage(m_database, reporter), m_reporter(reporter)
{
}

fp::Status DataModule::ConnectToDatabase()
{
    // Dropping any connection this thread already holds makes connection() build a fresh one from
    // the current settings.
    m_database.closeThisThread();
    auto connection = m_database.connection();
    if (connection) {
        m_connectedServer = m_database.settings().server;
        m_connectedDatabase = m_database.settings().name;
        return fp::Ok{};
    }
    const QString message = QString::fromStdString(connection.error().message);
    // The log line goes through storage itself, so it lands only if the database answers after
    // all; its outcome is not checked.
    WriteSysLog(m_storage, QString::fromLatin1(kUnableToConnectSysLog) + QStringLiteral("ConnectionError-") + message);
    m_reporter.reportFailure(QString::fromLatin1(kUnableToConnectMessage) + message);
    return connection.error();
}

fp::Status DataModule::openSharedQueries()
{
    for (const NamedStatement& shared : kSharedQueries) {
        if (!shared.openedAtStart)
            continue;
        // The text is copied with its explicit size rather than relying on a terminating NUL.
        const QString sql = QString::fromLatin1(shared.sql.data(), static_cast<qsizetype>(shared.sql.size()));
        auto query = m_storage.query({sql, {}});
        if (!query) {
            const std::string name(shared.name);
            return fp::makeError(fp::ErrorCode::IoError, name + ": " + query.error().message);
        }
    }
    return fp::Ok{};
}

} // namespace tavo

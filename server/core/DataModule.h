#pragma once
// The server's data module: the database on the stored settings, the storage operations over it,
// and the start-up connect with its failure path.
#include <QString>

#include "Database.h"
#include "Storage.h"
#include "core/Result.h"

namespace tavo {

class FailureReporter;

inline constexpr char kUnableToConnectMessage[] = "Unable to connect to Database! Error : ";
inline constexpr char kUnableToConnectSysLog[] = "Unable to connect to DB Error:";

class DataModule {
public:
    DataModule(DbSettings settings, FailureReporter& reporter);

    Database& database() { return m_database; }
    Storage& storage() { return m_storage; }

    // Connects; on failure tries to leave "Unable to connect to DB Error:<class>-<message>" in
    // SYSLOG (possible only when the database is reachable after all) and reports
    // "Unable to connect to Database! Error : <message>". The caller then ends the program.
    fp::Status ConnectToDatabase();
    // Runs the shared statements that are opened at start-up; the first failure is the answer.
    fp::Status openSharedQueries();

    // What the module connected with, for display (never the password).
    QString connectedServer() const { return m_connectedServer; }
    QString connectedDatabase() const { return m_connectedDatabase; }

private:
    Database m_database;
    Storage m_storage;
    FailureReporter& m_reporter;
    QString m_connectedServer;
    QString m_connectedDatabase;
};

} // namespace tavo

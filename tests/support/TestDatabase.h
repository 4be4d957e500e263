#pragma once
// The real MariaDB for integration tests, named by the TAVO_TEST_DB_* environment that test.sh sets.
// Each test program works in a scratch database of its own (tavo_test_<suffix>) with the project's
// schema and seed, so that parallel test programs never see each other's rows.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

#include "DbSettings.h"

namespace tavo::test {

// Settings for the scratch database, or nullopt (with the reason in *why) when the environment
// names no test database.
std::optional<DbSettings> scratchSettings(const QString& suffix, QString* why);

// Drops and re-creates the scratch database and loads db/schema.sql and db/seed.sql into it.
// Returns an error text, empty on success.
QString recreateScratchDatabase(const DbSettings& scratch);

// The statements of db/schema.sql in order, its upgrade steps included; empty with the reason in *why.
QStringList schemaStatements(QString* why);

// Drops the scratch database again; the error text, empty on success.
QString dropScratchDatabase(const DbSettings& scratch);

// Administrator connection over the server's socket (TAVO_TEST_DB_ADMIN_SOCKET), for killing
// connections; invalid when the environment names none.
QSqlDatabase adminConnection();

// Qt SQL loads its drivers as plugins, which needs an application object.
void ensureApplication();

} // namespace tavo::test

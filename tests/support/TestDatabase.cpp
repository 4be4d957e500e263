/*
 * Builds scratch-database settings from the TAVO_TEST_DB_* environment and runs setup statements
 * on the server through Qt SQL, using a short-lived named connection. Statement files from the
 * source tree are split line by line, so the schema and seed run one statement at a time. The
 * administrator connection is opened once and stays registered under its own name, so later calls
 * get the same one.
 */
#include "TestDatabase.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include "Database.h"

namespace tavo::test {
namespace {

QString env(const char* name)
{
    return qEnvironmentVariable(name);
}

// Statements of a .sql file: whole-line "--" comments dropped, split at ";" that ends a line.
QStringList statementsOf(const QString& path, QString* why)
{
    QFile file(path);
    // An unreadable file gives an empty list with the reason in *why; why must not be null.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *why = QStringLiteral("cannot read ") + path;
        return {};
    }
    QStringList statements;
    QString current;
    // Statements may span lines: "INSERT ...\n  VALUES (1);" becomes one statement without its
    // ';'. A ';' in the middle of a line does not split, and a "--" after code on the same line is
    // kept.
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QStringLiteral("--")))
            continue;
        current += line + QLatin1Char('\n');
        if (trimmed.endsWith(QLatin1Char(';'))) {
            // chopped(1) drops the closing ';'.
            statements << current.trimmed().chopped(1);
            current.clear();
        }
    }
    // A last statement without a ';' is still run.
    if (!current.trimmed().isEmpty())
        statements << current.trimmed();
    return statements;
}

} // namespace

void ensureApplication()
{
    // Static, because QCoreApplication keeps references to argc and argv for as long as it lives.
    static int argc = 1;
    static char name[] = "tavo-integration-test";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv); // lives for the whole test program
}

std::optional<DbSettings> scratchSettings(const QString& suffix, QString* why)
{
    const QString host = env("TAVO_TEST_DB_HOST");
    const QString user = env("TAVO_TEST_DB_USER");
    // Host and user are both required; the password may be empty.
    if (host.isEmpty() || user.isEmpty()) {
        *why = QStringLiteral("TAVO_TEST_DB_HOST/TAVO_TEST_DB_USER not set: run through ./test.sh for the database tests");
        return std::nullopt;
    }
    DbSettings settings;
    settings.server = host;
    settings.user = user;
    settings.password = env("TAVO_TEST_DB_PASSWORD");
    // The suffix goes into the name unquoted and is then used verbatim in DROP, CREATE and USE, so
    // it must be a valid identifier: "storage" gives tavo_test_storage.
    settings.name = QStringLiteral("tavo_test_") + suffix;
    bool ok = false;
    const int port = env("TAVO_TEST_DB_PORT").toInt(&ok);
    // A missing or non-numeric port, such as "abc", falls back to 3306.
    settings.port = ok ? port : 3306;
    return settings;
}

namespace {

// Runs statements on a connection to the server without a default database.
QString runOnServer(const DbSettings& scratch, QStringList statements, bool withSchema)
{
    ensureApplication();
    // The inner block destroys the QSqlDatabase handle before removeDatabase, which Qt requires
    // before a named connection can be removed while it is not in use.
    const QString name = QStringLiteral("tavo-test-setup");
    QString failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(Database::driverName(), name);
        db.setHostName(scratch.server);
        db.setPort(scratch.port);
        db.setUserName(scratch.user);
        db.setPassword(scratch.password);
        if (!db.open()) {
            failure = QStringLiteral("cannot connect: ") + db.lastError().text();
        } else {
            // Schema and seed are appended after the caller's statements, so in
            // recreateScratchDatabase they run after USE, inside the new database.
            if (withSchema) {
                for (const char* file : {"/db/schema.sql", "/db/seed.sql"})
                    statements += statementsOf(QStringLiteral(TAVO_SOURCE_DIR) + QString::fromLatin1(file), &failure);
            }
            QSqlQuery query(db);
            for (const QString& sql : statements) {
                // Runs stop at the first failure, whether it came from reading a file or from a
                // statement; the error text shows the first 60 characters of the statement.
                if (!failure.isEmpty())
                    break;
                if (!query.exec(sql))
                    failure = sql.left(60) + QStringLiteral("...: ") + query.lastError().text();
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return failure;
}

} // namespace

QString recreateScratchDatabase(const DbSettings& scratch)
{
    // Runs in order: drop, create, switch to the new database, then schema and seed.
    return runOnServer(scratch,
                       {QStringLiteral("DROP DATABASE IF EXISTS ") + scratch.name,
                        QStringLiteral("CREATE DATABASE ") + scratch.name + QStringLiteral(" CHARACTER SET utf8mb4"),
                        QStringLiteral("USE ") + scratch.name},
                       true);
}

QStringList schemaStatements(QString* why)
{
    // Reads only the schema, without the seed.
    return statementsOf(QStringLiteral(TAVO_SOURCE_DIR) + QStringLiteral("/db/schema.sql"), why);
}

QString dropScratchDatabase(const DbSettings& scratch)
{
    // withSchema is false, so only the drop runs.
    return runOnServer(scratch, {QStringLiteral("DROP DATABASE IF EXISTS ") + scratch.name}, false);
}

QSqlDatabase adminConnection()
{
    ensureApplication();
    const QString socket = env("TAVO_TEST_DB_ADMIN_SOCKET");
    // With no socket named, the result is a default-constructed, invalid QSqlDatabase.
    if (socket.isEmpty())
        return {};
    const QString name = QStringLiteral("tavo-test-admin");
    // Later calls return the connection already registered under this name.
    if (QSqlDatabase::contains(name))
        return QSqlDatabase::database(name);
    QSqlDatabase db = QSqlDatabase::addDatabase(Database::driverName(), name);
    const QString user = env("TAVO_TEST_DB_ADMIN_USER");
    // The user defaults to root when none is named.
    db.setUserName(user.isEmpty() ? QStringLiteral("root") : user);
    db.setConnectOptions(QStringLiteral("UNIX_SOCKET=") + socket);
    db.open();
    return db;
}

} // namespace tavo::test

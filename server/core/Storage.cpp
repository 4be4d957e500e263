/*
 * Runs statements on the calling thread's connection by preparing them, binding values by position
 * and executing them. Reads go through runSelect, which may repeat once on a reopened connection.
 * Writes go through transaction, which opens a transaction, lets a body run statements through a
 * StatementRunner, and then commits or rolls back. ExecDB, PostDB, RefreshDB and GetQry send
 * failures to the FailureReporter, while query, writeAll and transaction only return them. Table
 * and field names are checked as identifiers before they enter statement text.
 */
#include "Storage.h"

#include <QRegularExpression>
#include <QSqlError>

#include "Database.h"
#include "FailureReporter.h"

namespace tavo {
namespace {

bool prepareAndExec(QSqlQuery& query, const Statement& statement)
{
    // Values bind in list order to the '?' placeholders, so their number and order must match the
    // text.
    if (!query.prepare(statement.sql))
        return false;
    for (const QVariant& value : statement.values)
        query.addBindValue(value);
    return query.exec();
}

bool isRead(const Statement& statement)
{
    // Only statements starting with SELECT, SHOW or DO count as reads. A statement containing FOR
    // UPDATE takes locks and is treated as a write.
    static const QRegularExpression read(QStringLiteral("^\\s*(SELECT|SHOW|DO)\\b"), QRegularExpression::CaseInsensitiveOption);
    return read.match(statement.sql).hasMatch() && !statement.sql.contains(QStringLiteral("FOR UPDATE"), Qt::CaseInsensitive);
}

// "MySQL server has gone away" as the client reports it before sending: the statement did not run.
bool neverSent(const QSqlError& error)
{
    return error.nativeErrorCode() == QStringLiteral("2006");
}

fp::Error asError(const QString& errorClass, const QString& message)
{
    return fp::makeError(fp::ErrorCode::IoError, (errorClass + QStringLiteral(": ") + message).toStdString());
}

} // namespace

Storage::Storage(Database& database, FailureReporter& reporter) : m_database(database), m_reporter(reporter) {}

bool Storage::isIdentifier(const QString& name)
{
    // The name must start with a letter or underscore, followed by letters, digits or underscores.
    // "USER_ID" passes; "1A", "a.b" and "" fail.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return identifier.match(name).hasMatch();
}

bool Storage::isIdentifierList(const QString& names)
{
    // Each comma-separated part, once trimmed, must be an identifier or '*'. "A, B" passes, and
    // "A,,B" fails on its empty middle part.
    const QStringList parts = names.split(QLatin1Char(','));
    for (const QString& part : parts)
        if (!isIdentifier(part.trimmed()) && part.trimmed() != QStringLiteral("*"))
            return false;
    return !parts.isEmpty();
}

bool StatementRunner::run(const Statement& statement)
{
    // The failure is kept on the runner so transaction can tell a failed statement from a body
    // that chose to return false.
    m_failed = !prepareAndExec(m_query, statement);
    return !m_failed;
}

TransactionOutcome Storage::transaction(const std::function<bool(StatementRunner&)>& body, Reconnect reconnect)
{
    const auto outcome = [](TransactionOutcome::Kind kind, const QSqlError& error) {
        return TransactionOutcome{kind, error, sqlErrorClass(error), sqlErrorMessage(error)};
    };
    // There are at most two rounds. The second comes only after the first found its connection
    // dead, and it uses a reopened connection instead.
    for (int round = 0;; ++round) {
        auto db = round == 0 ? m_database.connection() : m_database.reopen();
        if (!db)
            return {TransactionOutcome::Unreachable, {}, QStringLiteral("ConnectionError"),
                    QString::fromStdString(db.error().message)};
        // sent marks that a transaction was begun on the server, after which a lost connection may
        // already have run statements.
        bool sent = false;
        QSqlError error;
        if (db->transaction()) {
            sent = true;
            StatementRunner runner(*db);
            const bool commit = body(runner);
            // A body that returns false without a failed statement ends as RolledBack, not Failed.
            if (!runner.failed()) {
                runner.query().finish();
                if (!commit) {
                    db->rollback();
                    return {TransactionOutcome::RolledBack, {}, {}, {}};
                }
                if (db->commit())
                    return {TransactionOutcome::Committed, {}, {}, {}};
                error = db->lastError();
                // A failed commit on a dead connection leaves its effect unknown, so the result is
                // InDoubt and nothing is repeated. On a live connection it is an ordinary failure
                // after rollback.
                if (!Database::isAlive(*db))
                    return outcome(TransactionOutcome::InDoubt, error);
                db->rollback();
                return outcome(TransactionOutcome::Failed, error);
            }
            error = runner.error();
        } else {
            error = db->lastError();
        }
        // The rollback comes before the liveness check, so a live connection is not left inside
        // the open transaction.
        db->rollback();
        if (Database::isAlive(*db))
            return outcome(TransactionOutcome::Failed, error);
        // Lost since its last use (server restart, idle kill) or on the way: nothing was committed, so a
        // fresh connection may start over where the caller allows it.
        if (round == 0 && (!sent || reconnect == Reconnect::BeforeCommit))
            continue;
        // A dead connection ends as Unreachable in two cases: in the second round, or in a first
        // round the caller did not allow to repeat.
        return outcome(TransactionOutcome::Unreachable, error);
    }
}

std::optional<Storage::Failure> Storage::runInTransaction(const QList<Statement>& statements)
{
    // The body stops at the first failing statement, and runner.failed() then makes transaction
    // roll back the earlier ones as well.
    const TransactionOutcome outcome = transaction([&](StatementRunner& runner) {
        for (const Statement& statement : statements)
            if (!runner.run(statement))
                return false;
        return true;
    });
    if (outcome.kind == TransactionOutcome::Committed)
        return std::nullopt;
    return failureOf(outcome);
}

std::variant<QSqlQuery, Storage::Failure> Storage::runSelect(const Statement& statement)
{
    for (int attempt = 0;; ++attempt) {
        auto db = attempt == 0 ? m_database.connection() : m_database.reopen();
        if (!db)
            return Failure{QStringLiteral("ConnectionError"), QString::fromStdString(db.error().message)};
        QSqlQuery query(*db);
        if (prepareAndExec(query, statement))
            return query;
        // A read is safe to repeat on a fresh connection; a write only when it never reached the server.
        if (attempt == 0 && (isRead(statement) || neverSent(query.lastError())) && !Database::isAlive(*db))
            continue;
        return Failure{sqlErrorClass(query.lastError()), sqlErrorMessage(query.lastError())};
    }
}

bool Storage::transactionalWrite(const Statement& statement, const char* operation)
{
    const auto failure = runInTransaction({statement});
    if (!failure)
        return true;
    // The operation name leads the report, so ExecDB and PostDB differ only in this text.
    m_reporter.reportFailure(QString::fromLatin1(operation) + QStringLiteral(" Failed\n\rError : ") + failure->message);
    return false;
}

bool Storage::ExecDB(const Statement& statement)
{
    return transactionalWrite(statement, "ExecDB");
}

bool Storage::PostDB(const Statement& statement)
{
    return transactionalWrite(statement, "PostDB");
}

fp::Result<QSqlQuery> Storage::RefreshDB(const Statement& statement, int bookmarkRow)
{
    auto outcome = runSelect(statement);
    if (auto* failure = std::get_if<Failure>(&outcome)) {
        m_reporter.reportFailure(QStringLiteral("RefreshDB Failed\n\rError : ") + failure->message);
        return asError(failure->errorClass, failure->message);
    }
    QSqlQuery query = std::get<QSqlQuery>(std::move(outcome));
    // seek is zero-based. With 3 rows and bookmarkRow 5 the seek fails, and last() leaves the
    // query on row 2.
    if (bookmarkRow >= 0 && !query.seek(bookmarkRow))
        query.last();
    return query;
}

fp::Result<QSqlQuery> Storage::query(const Statement& statement)
{
    auto outcome = runSelect(statement);
    if (auto* failure = std::get_if<Failure>(&outcome))
        return asError(failure->errorClass, failure->message);
    return std::get<QSqlQuery>(std::move(outcome));
}

fp::Status Storage::writeAll(const QList<Statement>& statements)
{
    if (const auto failure = runInTransaction(statements))
        return asError(failure->errorClass, failure->message);
    return fp::Ok{};
}

bool Storage::DeleteWhere(const QString& table, const QString& field, const QVariant& value)
{
    if (!isIdentifier(table) || !isIdentifier(field)) {
        m_reporter.reportFailure(QStringLiteral("ExecDB Failed\n\rError : unusable table or field name"));
        return false;
    }
    // Only the value is bound; the names were checked above. ("USER", "USER_ID", 7) runs "DELETE
    // FROM USER WHERE USER_ID=?" with 7 bound.
    return ExecDB({QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ") + field + QStringLiteral("=?"),
                   {value}});
}

bool Storage::DeleteAll(const QString& table)
{
    if (!isIdentifier(table)) {
        m_reporter.reportFailure(QStringLiteral("ExecDB Failed\n\rError : unusable table name"));
        return false;
    }
    return ExecDB({QStringLiteral("DELETE FROM ") + table, {}});
}

fp::Result<QSqlQuery> Storage::GetQry(const QString& table, const QString& keyField, const QString& fieldList,
                                      const QString& value)
{
    const QString prefix = value.trimmed();
    // A blank value returns a default-constructed, inactive query without touching the database.
    if (prefix.isEmpty())
        return QSqlQuery();
    const auto report = [this](const QString& errorClass, const QString& message) {
        m_reporter.reportFailure(QStringLiteral("GetQry Failed.\n\r") + errorClass
                                 + QStringLiteral(" error raised, with message : ") + message);
        return asError(errorClass, message);
    };
    if (!isIdentifier(table) || !isIdentifier(keyField) || !isIdentifierList(fieldList))
        return report(QStringLiteral("StatementError"), QStringLiteral("unusable table or field name"));

    // fieldList serves as both the selected columns and the sort order. "ID,NAME" gives "select
    // ID,NAME  from T where K like ? Order By ID,NAME".
    const QString sql = QStringLiteral("select ") + fieldList + QStringLiteral("  from ") + table + QStringLiteral(" where ")
        + keyField + QStringLiteral(" like ? Order By ") + fieldList;
    // The trimmed value plus '%' is bound, so "ab" matches keys that start with "ab".
    auto outcome = runSelect({sql, {prefix + QLatin1Char('%')}});
    if (auto* failure = std::get_if<Failure>(&outcome))
        return report(failure->errorClass, failure->message);
    QSqlQuery query = std::get<QSqlQuery>(std::move(outcome));
    // size() is -1 when the driver cannot tell, so only a known-empty result is returned as an
    // inactive query.
    if (query.size() == 0)
        return QSqlQuery();
    return query;
}

} // namespace tavo

#pragma once
// The storage operations every Part runs its SQL through. Writes run inside a transaction and are
// rolled back on failure; failures reach the operator (or the log) through the FailureReporter with
// the texts people know ("ExecDB Failed\n\rError : ..."). A connection that was lost since its last
// use is re-opened before the statement runs.
#include <QSqlQuery>
#include <QString>

#include <functional>
#include <optional>
#include <variant>

#include "Statement.h"
#include "StorageTransaction.h"
#include "core/Result.h"

namespace tavo {

class Database;
class FailureReporter;

class Storage {
public:
    Storage(Database& database, FailureReporter& reporter);

    Database& database() { return m_database; }
    FailureReporter& reporter() { return m_reporter; }

    // Runs a write in a transaction and commits; on failure rolls back, reports, returns false.
    bool ExecDB(const Statement& statement);
    // The same for the console's "post the pending edit" of a record.
    bool PostDB(const Statement& statement);
    // Re-runs a read and returns it positioned on the row that was current before (bookmarkRow),
    // or on the last row when the result got shorter; -1 leaves it before the first row.
    fp::Result<QSqlQuery> RefreshDB(const Statement& statement, int bookmarkRow = -1);

    // Deletes the rows whose field equals value. Table and field names come from code only; the
    // value is bound.
    bool DeleteWhere(const QString& table, const QString& field, const QVariant& value);
    bool DeleteAll(const QString& table);

    // Prefix search: "select <fields>  from <table> where <key> like '<value>%' Order By <fields>".
    // A blank value runs nothing; no match gives an inactive query as well.
    fp::Result<QSqlQuery> GetQry(const QString& table, const QString& keyField, const QString& fieldList,
                                 const QString& value);

    // A statement without failure report (reads, and writes outside a transaction), for helpers that
    // report in their own words. A read is repeated once on a fresh connection when the connection was
    // lost; a write only when it never left this side (it may have run otherwise).
    fp::Result<QSqlQuery> query(const Statement& statement);

    // Runs the writes in order in one transaction: all of them or none. No failure report, and no
    // repeat once the first statement was sent; an error names the statement that failed.
    fp::Status writeAll(const QList<Statement>& statements);

    // Runs body in one transaction on the calling thread's connection and commits when it returns true
    // (false rolls back). No failure report. A connection found lost gets one fresh one as reconnect
    // allows; a lost answer to the commit is InDoubt.
    TransactionOutcome transaction(const std::function<bool(StatementRunner&)>& body,
                                   Reconnect reconnect = Reconnect::BeforeFirstStatement);

    // Names that may be put into statement text (tables, columns, column lists).
    static bool isIdentifier(const QString& name);
    static bool isIdentifierList(const QString& names);

private:
    struct Failure {
        QString errorClass;
        QString message;
    };
    static Failure failureOf(const TransactionOutcome& outcome) { return {outcome.errorClass, outcome.message}; }
    std::optional<Failure> runInTransaction(const QList<Statement>& statements);
    std::variant<QSqlQuery, Failure> runSelect(const Statement& statement);
    bool transactionalWrite(const Statement& statement, const char* operation);

    Database& m_database;
    FailureReporter& m_reporter;
};

} // namespace tavo

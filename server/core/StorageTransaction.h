#pragma once
// One database transaction as Storage runs it: the body runs bound statements through a
// StatementRunner, and the outcome tells a refusal by a database that answered from a lost
// connection and from a commit whose answer never came (it may have been written).
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>

#include "Statement.h"

namespace tavo {

// Runs the statements of one transaction on one query; the body reads each result before the next.
class StatementRunner {
public:
    explicit StatementRunner(QSqlDatabase& db) : m_query(db) {}

    // Prepares, binds the values in order and runs; false ends the body (it returns false).
    bool run(const Statement& statement);
    // The last statement's result.
    QSqlQuery& query() { return m_query; }

    bool failed() const { return m_failed; }
    QSqlError error() const { return m_query.lastError(); }

private:
    QSqlQuery m_query;
    bool m_failed = false;
};

struct TransactionOutcome {
    enum Kind {
        Committed,
        RolledBack,  // the body chose not to commit
        Failed,      // the database answered with an error; nothing was written
        Unreachable, // no connection, or it was lost before the commit; nothing was written
        InDoubt,     // the answer to the commit was lost: it may have been written
    } kind;
    QSqlError error;    // the database's answer, where there was one
    QString errorClass; // "<class>" and message for failure texts
    QString message;
};

// Whether a connection lost before the commit gets one fresh one and the body runs again: only while
// no statement was sent, or as long as nothing was committed (the body must then be repeatable).
enum class Reconnect { BeforeFirstStatement, BeforeCommit };

} // namespace tavo

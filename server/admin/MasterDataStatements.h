#pragma once
// What the department, section, zone and server windows' storage shares: reading rows into values,
// writing one record without the generic failure box (these windows show their own "Save Data
// Failed" texts), and the failure texts of their system-log lines.
#include <QDateTime>
#include <QSqlQuery>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

#include "Statement.h"
#include "Storage.h"
#include "core/Result.h"

namespace tavo {

// A lookup box entry: the key and the name shown.
struct LookupEntry {
    int id = 0;
    QString name;
};

// The kind and the text of a database failure, as the failure logs name them.
struct DbFailure {
    QString errorClass;
    QString message;
};
DbFailure failureOf(const fp::Error& error);

// "<prefix><key>Error:<class>-<message>", the shape of every save and delete failure in SYSLOG.
QString failureLogLine(const QString& prefix, const QString& key, const DbFailure& failure);

// The time stamp these windows write into DATE.
QString dateStamp(const QDateTime& when);

// A nullable date column as a date-time (invalid when NULL).
QDateTime dateValue(const QSqlQuery& row, const char* column);

// Every row of a read, made into values by rowOf.
template <class Row>
fp::Result<std::vector<Row>> readRows(Storage& storage, const Statement& statement,
                                      const std::function<Row(const QSqlQuery&)>& rowOf)
{
    auto query = storage.query(statement);
    if (!query)
        return query.error();
    std::vector<Row> rows;
    if (query->size() > 0)
        rows.reserve(static_cast<std::size_t>(query->size()));
    while (query->next())
        rows.push_back(rowOf(*query));
    return rows;
}

// The first row of a read, or none.
template <class Row>
fp::Result<std::optional<Row>> readFirst(Storage& storage, const Statement& statement,
                                         const std::function<Row(const QSqlQuery&)>& rowOf)
{
    auto rows = readRows<Row>(storage, statement, rowOf);
    if (!rows)
        return rows.error();
    if (rows->empty())
        return std::optional<Row>();
    return std::optional<Row>(std::move(rows->front()));
}

fp::Result<std::vector<LookupEntry>> readLookup(Storage& storage, const Statement& statement, const char* keyColumn,
                                                const char* nameColumn);

// Runs one write as a statement of its own (it commits by itself) and reports nothing: the caller
// logs and shows the failure in its own words. The key the database gave a new row, else 0.
fp::Result<int> writeRecord(Storage& storage, const Statement& statement);
fp::Status writeOnly(Storage& storage, const Statement& statement);
// A record's save: `insert` for a record not stored yet (id 0), else `update`. The record's key.
fp::Result<int> saveRecord(Storage& storage, int id, const Statement& insert, const Statement& update);

} // namespace tavo

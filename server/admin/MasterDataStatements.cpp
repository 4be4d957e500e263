/*
 * Gives the master-data stores their shared reads and writes. A read runs one Storage query and
 * turns each row into a value through a row function. A write runs one statement and returns the
 * new row's key, or 0. saveRecord chooses insert or update from the id, so each store only
 * supplies the two statements. Failures come back as fp::Error, which callers split with failureOf
 * and word with failureLogLine.
 */
#include "MasterDataStatements.h"

#include <QSqlRecord>

namespace tavo {

DbFailure failureOf(const fp::Error& error)
{
    // Storage gives "<class>: <message>".
    const QString text = QString::fromStdString(error.message);
    // Example: "IoError: disk full" gives colon 7, class "IoError", message "disk full".
    const qsizetype colon = text.indexOf(QStringLiteral(": "));
    // A missing separator (-1), one at position 0, or a space before it (as in "could not open:
    // x") means there is no class word, so the whole text becomes the message under
    // "UnknownError".
    if (colon <= 0 || text.left(colon).contains(QLatin1Char(' ')))
        return {QStringLiteral("UnknownError"), text};
    return {text.left(colon), text.mid(colon + 2)};
}

QString failureLogLine(const QString& prefix, const QString& key, const DbFailure& failure)
{
    // There is no separator between prefix and key. Example: prefix "Save ", key "Section" gives
    // "Save SectionError:IoError-disk full".
    return prefix + key + QStringLiteral("Error:") + failure.errorClass + QLatin1Char('-') + failure.message;
}

QString dateStamp(const QDateTime& when)
{
    return when.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

QDateTime dateValue(const QSqlQuery& row, const char* column)
{
    const QVariant value = row.value(QString::fromLatin1(column));
    // NULL is tested first, so a NULL column yields a default-constructed, invalid date-time.
    return value.isNull() ? QDateTime() : value.toDateTime();
}

fp::Result<std::vector<LookupEntry>> readLookup(Storage& storage, const Statement& statement, const char* keyColumn,
                                                const char* nameColumn)
{
    // The column names are converted once, outside the row function. The lambda captures them by
    // reference, which holds because it is only called inside this readRows call.
    const QString key = QString::fromLatin1(keyColumn);
    const QString name = QString::fromLatin1(nameColumn);
    return readRows<LookupEntry>(storage, statement, [&](const QSqlQuery& row) {
        return LookupEntry{row.value(key).toInt(), row.value(name).toString()};
    });
}

fp::Result<int> writeRecord(Storage& storage, const Statement& statement)
{
    auto query = storage.query(statement);
    if (!query)
        return query.error();
    // The id is invalid when the statement inserted nothing or the driver gives no key, so updates
    // and deletes yield 0.
    return query->lastInsertId().isValid() ? query->lastInsertId().toInt() : 0;
}

fp::Status writeOnly(Storage& storage, const Statement& statement)
{
    // Reuses writeRecord and drops the key.
    auto done = writeRecord(storage, statement);
    if (!done)
        return done.error();
    return fp::Ok{};
}

fp::Result<int> saveRecord(Storage& storage, int id, const Statement& insert, const Statement& update)
{
    // For an update the key comes from the caller's id, because lastInsertId gives nothing useful
    // there.
    if (id == 0)
        return writeRecord(storage, insert);
    auto done = writeOnly(storage, update);
    if (!done)
        return done.error();
    return id;
}

} // namespace tavo

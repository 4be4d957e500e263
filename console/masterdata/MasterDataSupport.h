#pragma once
// What the department, section, zone and server windows' models share: grid values, the failure a
// refused write hands to the window pattern, and the text of a read that failed.
#include <QDateTime>
#include <QString>
#include <QList>
#include <QPair>
#include <QVariant>

#include <vector>

#include "MasterDataPattern.h"
#include "MasterDataStatements.h"

namespace tavo::console {

// Dates as the grids show them.
inline QVariant gridDate(const QDateTime& when)
{
    return when.isValid() ? QVariant(when.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))) : QVariant();
}

inline RecordFailure recordFailureOf(const fp::Error& error)
{
    const DbFailure failure = failureOf(error);
    return {failure.errorClass, failure.message};
}

// A read that failed where the window names no text of its own: the standard error box's words.
inline QString readFailed(const fp::Error& error)
{
    const DbFailure failure = failureOf(error);
    return failure.errorClass + QStringLiteral(" error raised, with message : ") + failure.message;
}

// The name of the entry with that key; empty for "none" (0 or -1) and for a key without entry.
inline QString nameOf(const std::vector<LookupEntry>& entries, int id)
{
    for (const LookupEntry& entry : entries)
        if (entry.id == id && id > 0)
            return entry.name;
    return {};
}

// A lookup box's entries.
inline QList<QPair<qint64, QString>> lookupEntries(const std::vector<LookupEntry>& entries)
{
    QList<QPair<qint64, QString>> out;
    for (const LookupEntry& entry : entries)
        out.append({entry.id, entry.name});
    return out;
}

// Where a list re-read should stand: the row with that key, else the first row (-1 when empty).
template <class Row>
int rowWithId(const std::vector<Row>& rows, int id)
{
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].id == id)
            return static_cast<int>(i);
    return rows.empty() ? -1 : 0;
}

} // namespace tavo::console

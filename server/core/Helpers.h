#pragma once
// Small text helpers shared by the server and the console. Pure functions: no database, no clock.
#include <QDate>
#include <QString>

#include <optional>

namespace tavo {

// User numbers travel as five-digit text ("00007"); any length outside 1..5 gives an empty text,
// which callers treat as "no such user".
QString PadUserId(const QString& id);

// The number of a user as it may arrive from outside: one to five ASCII digits, 1 to 99999. Anything
// else ("1e3", "+12", " 12", "0", "123456") is no user number.
std::optional<int> UserNumber(const QString& text);
constexpr int kLastUserNumber = 99999;

// English day name of the date ("Sunday" .. "Saturday"); empty for an invalid date.
QString WeekdayName(const QDate& date);

// How a byte is shown in diagnostics: printable characters as themselves, the rest as "#<code>".
QString CharLabel(unsigned char code);

// The grid re-sort: replaces everything from the first (case-sensitive) "order" of the statement by
// a new "order By" clause on sortKey. Clicking the same column again flips the direction. A lookup
// field's key list ("A;B") is accepted as given and turned into a column list ("A,B").
QString SortByColumn(const QString& statement, const QString& sortKey);

} // namespace tavo

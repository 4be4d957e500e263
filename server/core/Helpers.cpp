/*
 * Stateless text helpers that pad and parse user numbers, name weekdays, label bytes for
 * diagnostics and rewrite the order clause of a grid statement. None of them keep anything between
 * calls.
 */
#include "Helpers.h"

namespace tavo {

QString PadUserId(const QString& id)
{
    const qsizetype length = id.size();
    if (length < 1 || length > 5)
        return {};
    // Only the missing width is filled: "7" becomes "00007" and "123" becomes "00123", while a
    // five-character id comes back unchanged.
    return QString(5 - length, QLatin1Char('0')) + id;
}

std::optional<int> UserNumber(const QString& text)
{
    if (text.isEmpty() || text.size() > 5)
        return std::nullopt;
    int value = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        // With at most five digits the running value stays at or below 99999, so it cannot
        // overflow an int. "00000" gets through this loop as 0 and is refused by the range check
        // below.
        value = value * 10 + (c.unicode() - '0');
    }
    if (value < 1 || value > kLastUserNumber)
        return std::nullopt;
    return value;
}

QString WeekdayName(const QDate& date)
{
    static const char* const names[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    if (!date.isValid())
        return {};
    // Qt numbers Monday 1 .. Sunday 7; the names start on Sunday.
    return QString::fromLatin1(names[date.dayOfWeek() % 7]);
}

QString CharLabel(unsigned char code)
{
    if (code >= 33 && code <= 127)
        return QString(QChar(code));
    return QStringLiteral("#") + QString::number(code);
}

QString SortByColumn(const QString& statement, const QString& sortKey)
{
    QString key = sortKey;
    key.replace(QLatin1Char(';'), QLatin1Char(','));

    const qsizetype orderAt = statement.indexOf(QLatin1String("order"), 0, Qt::CaseSensitive);
    bool descending = false;
    if (orderAt >= 0) {
        const QString window = statement.mid(orderAt, 100);
        // Descending needs the key within the 100 characters starting at "order" and "asc"
        // anywhere in the statement. For example, "... order By A asc" with key "A" yields "...
        // order By A desc".
        descending = window.contains(key, Qt::CaseSensitive)
            && statement.contains(QLatin1String("asc"), Qt::CaseSensitive);
    }
    QString head = orderAt >= 0 ? statement.left(orderAt) : statement;
    // The clause brings its own blank; without this every click would add one more.
    while (head.endsWith(QLatin1Char(' ')))
        head.chop(1);
    return head + QStringLiteral(" order By ") + key + (descending ? QStringLiteral(" desc") : QStringLiteral(" asc"));
}

} // namespace tavo

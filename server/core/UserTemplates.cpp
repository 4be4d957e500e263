/*
 * Answers questions about one user's TEMPLATE rows with plain queries through Storage; the
 * free-slot rule sits in nextFingerIndexOf, which NextFingerIndex feeds with the used slots in the
 * order the query sorts them.
 */
#include "UserTemplates.h"

#include <QSqlQuery>

#include "Storage.h"

namespace tavo {

QString nextFingerIndexOf(const QList<int>& used)
{
    if (used.isEmpty())
        return QStringLiteral("0");
    // Walks slots 0..9 against the rows; past the last row the last row stays current.
    qsizetype row = 0;
    for (int n = 0; n <= 9; ++n) {
        // Example: used {0,1,3} matches 0 and 1, then slot 2 meets 3 and "2" is the answer; with
        // {0,1} the row stays at 1, so slot 2 differs and gives "2".
        if (used[row] != n)
            return QString::number(n);
        if (row + 1 < used.size())
            ++row;
    }
    return QString::number(used[row]);
}

fp::Result<int> UserTemplateCount(Storage& storage, const QString& userId)
{
    auto query = storage.query({QStringLiteral("SELECT TPL_ID FROM TEMPLATE WHERE USER_ID=?"), {userId}});
    if (!query)
        return query.error();
    int count = 0;
    // Counts by stepping through the rows, not by a COUNT query.
    while (query->next())
        ++count;
    return count;
}

fp::Result<QString> NextFingerIndex(Storage& storage, const QString& userId)
{
    auto query = storage.query(
        {QStringLiteral("SELECT TPL_INDEX FROM TEMPLATE WHERE USER_ID=? ORDER BY TPL_INDEX"), {userId}});
    if (!query)
        return query.error();
    QList<int> used;
    while (query->next())
        used.append(query->value(0).toInt());
    return nextFingerIndexOf(used);
}

fp::Result<QStringList> UserTemplateTexts(Storage& storage, const QString& userId)
{
    auto query = storage.query(
        {QStringLiteral("SELECT TPL_DATA FROM TEMPLATE WHERE USER_ID=? ORDER BY TPL_INDEX"), {userId}});
    if (!query)
        return query.error();
    QStringList texts;
    while (query->next())
        texts.append(query->value(0).toString());
    return texts;
}

} // namespace tavo

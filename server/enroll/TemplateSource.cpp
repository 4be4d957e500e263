/*
 * Reads stored templates from the TEMPLATE table through Storage: each of the three queries goes
 * through rowsOf, which turns every result row into a StoredTemplate and passes a storage error on
 * unchanged.
 */
#include "TemplateSource.h"

#include <QSqlQuery>

#include "Helpers.h"
#include "Storage.h"

namespace tavo {

namespace {

fp::Result<std::vector<StoredTemplate>> rowsOf(Storage& storage, const Statement& statement)
{
    auto rows = storage.query(statement);
    if (!rows)
        return rows.error();
    std::vector<StoredTemplate> list;
    while (rows->next())
        list.push_back({rows->value(0).toLongLong(), PadUserId(rows->value(1).toString()), rows->value(2).toString()});
    return list;
}

} // namespace

fp::Result<std::vector<StoredTemplate>> TableTemplateSource::since(qint64 afterId)
{
    return rowsOf(m_storage, {QStringLiteral("SELECT TPL_ID, USER_ID, TPL_DATA FROM TEMPLATE WHERE TPL_ID > ? ORDER BY TPL_ID"),
                              {afterId}});
}

fp::Result<std::optional<StoredTemplate>> TableTemplateSource::byId(qint64 tplId)
{
    // TPL_ID is the key, so at most one row comes back; no row means the template was deleted and
    // gives nullopt, not an error.
    auto rows = rowsOf(m_storage, {QStringLiteral("SELECT TPL_ID, USER_ID, TPL_DATA FROM TEMPLATE WHERE TPL_ID = ?"), {tplId}});
    if (!rows)
        return rows.error();
    if (rows->empty())
        return std::optional<StoredTemplate>();
    return std::optional<StoredTemplate>(rows->front());
}

fp::Result<std::vector<StoredTemplate>> TableTemplateSource::ofUser(const QString& userId)
{
    // Ordered by TPL_INDEX, not TPL_ID, so the list follows that column rather than the order in
    // which templates were stored.
    return rowsOf(m_storage, {QStringLiteral("SELECT TPL_ID, USER_ID, TPL_DATA FROM TEMPLATE WHERE USER_ID = ? ORDER BY TPL_INDEX"),
                              {PadUserId(userId)}});
}

} // namespace tavo

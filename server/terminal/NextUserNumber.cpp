/*
 * Reads USER for the next free user number and for whether a number is in use; database failures
 * come back as the Result's error.
 */
#include "NextUserNumber.h"

#include <QSqlQuery>

#include "Storage.h"

namespace tavo {

fp::Result<long long> NextUserNumber(Storage& storage)
{
    auto last = storage.query({QStringLiteral("SELECT USER_ID FROM USER ORDER BY USER_ID DESC LIMIT 1"), {}});
    if (!last)
        return last.error();
    // For example, a highest number of 41 gives 42.
    return last->next() ? last->value(0).toLongLong() + 1 : 1LL;
}

fp::Result<bool> UserNumberTaken(Storage& storage, int number)
{
    auto found = storage.query({QStringLiteral("SELECT USER_ID FROM USER WHERE USER_ID=?"), {number}});
    if (!found)
        return found.error();
    return found->next();
}

} // namespace tavo

#include "NextUserNumber.h"

#include <QSqlQuery>

#include "Storage.h"

namespace tavo {

fp::Result<long long> NextUserNumber(Storage& storage)
{
    auto last = storage.query({QStringLiteral("SELECT USER_ID FROM USER ORDER BY USER_ID DESC LIMIT 1"), {}});
    if (!last)
        return last.error();
    return last->next() ? last->value(0).toLongLong() + 1 : 1LL;
}

} // namespace tavo

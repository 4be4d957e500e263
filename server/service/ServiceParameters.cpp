#include "ServiceParameters.h"

#include <QSqlQuery>
#include <QVariant>

#include "Storage.h"

namespace tavo {

fp::Status readServiceParameters(Storage& storage, ServiceParameters& parameters)
{
    auto rows = storage.query({QStringLiteral("SELECT SYS_ID, SYS_VALUE FROM SYSSETTING WHERE SYS_ID BETWEEN 1 AND 4"), {}});
    if (!rows)
        return rows.error();
    while (rows->next()) {
        const int id = rows->value(0).toInt();
        const QString value = rows->value(1).toString().trimmed();
        if (id == 1) {
            parameters.enrollCount = value;
            continue;
        }
        bool ok = false;
        const int number = value.toInt(&ok);
        if (!ok)
            continue;
        if (id == 2)
            parameters.maxConnections = number;
        else if (id == 3)
            parameters.threshold = number * 10;
        else if (id == 4) {
            parameters.oneToOneLevel = number + 2;
            parameters.oneToOneThreshold = number * 10;
        }
    }
    return fp::Ok{};
}

} // namespace tavo

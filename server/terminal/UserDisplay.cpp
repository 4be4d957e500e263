/*
 * Fills the main window's user panel and formats request durations: a lookup of the padded id,
 * with department and section joined, goes to the observer, and an empty record clears the panel.
 */
#include "UserDisplay.h"

#include <QFileInfo>
#include <QSqlQuery>
#include <QTime>

#include "Helpers.h"
#include "ServerObserver.h"
#include "Storage.h"

namespace tavo {

void ShowIdentifiedUser(Storage& storage, ServerObserver& observer, const QString& paddedId)
{
    if (!observer.showsDetails())
        return;
    auto query = storage.query(
        {QStringLiteral("SELECT U.USER_NAME, U.USER_PHOTO, D.DEP_NAME, S.SEC_NAME FROM USER U "
                        "LEFT JOIN DEPARTMENT D ON D.DEP_ID=U.DEP_ID LEFT JOIN SECTION S ON S.SEC_ID=U.SEC_ID "
                        "WHERE U.USER_ID=?"),
         {paddedId}});
    IdentifiedUser user;
    user.userId = paddedId;
    // When the query fails or finds no row, the observer still gets the id, with every other field
    // empty.
    if (query && query->next()) {
        user.userName = query->value(0).toString();
        const QString photo = query->value(1).toString();
        if (!photo.isEmpty() && QFileInfo(photo).isFile())
            user.photoPath = photo;
        user.department = query->value(2).toString();
        user.section = query->value(3).toString();
    }
    observer.identifiedUser(user);
}

void ClearIdentifiedUser(ServerObserver& observer) { observer.identifiedUser({}); }

QString elapsedText(qint64 milliseconds)
{
    // Clamped to one day because QTime wraps at midnight: 90,061,001 ms shows as 23:59:59:999, and
    // a negative value as 0:00:00:000.
    const qint64 clamped = std::clamp<qint64>(milliseconds, 0, 24LL * 3600 * 1000 - 1);
    return QTime(0, 0).addMSecs(int(clamped)).toString(QStringLiteral("h:mm:ss:zzz"));
}

} // namespace tavo

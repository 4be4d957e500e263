#pragma once
// The access check of a recognised user, one for both ports: the valid user's name from USER and the
// time-zone check of the user's group, read from the database; when the database cannot answer, the
// same decision from the access directory kept in memory.
#include <QDateTime>

#include "AccessDirectory.h"

namespace tavo {

class Storage;

AccessDecision CheckUserAccess(Storage& storage, const AccessDirectory& directory, int userId,
                               const QDateTime& moment = QDateTime::currentDateTime());

} // namespace tavo

#pragma once
// Questions about a user's fingerprint templates: how many, which finger slot is free next, and the
// templates themselves.
#include <QList>
#include <QString>
#include <QStringList>

#include "core/Result.h"

namespace tavo {

class Storage;

// The free slot from the user's used slots in ascending order: the first gap from 0 upward, "0"
// with none. With all ten used it answers the last slot ("9"): callers check the count first.
QString nextFingerIndexOf(const QList<int>& usedSlotsAscending);

// Number of templates of the user (the user number as padded text or bare digits).
fp::Result<int> UserTemplateCount(Storage& storage, const QString& userId);
fp::Result<QString> NextFingerIndex(Storage& storage, const QString& userId);
// The user's template texts in finger-slot order.
fp::Result<QStringList> UserTemplateTexts(Storage& storage, const QString& userId);

} // namespace tavo

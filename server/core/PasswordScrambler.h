#pragma once
// The scrambled form of the database password kept in the settings store: decimal digits only,
// a 39-digit header (key number, multiplier, addend, each enciphered with a fixed master triple)
// followed by the password enciphered with the header's triple. It keeps the password out of plain
// sight in the settings file; it is not encryption against a determined reader.
#include <QDateTime>
#include <QString>

#include "core/Result.h"

namespace tavo {

// Scrambles with a key triple derived from the current time: the same password gives a different
// text on each save.
QString ScramblePassword(const QString& plain);
// Deterministic variant for a given moment; ScramblePassword uses the current time.
QString ScramblePasswordAt(const QString& plain, const QDateTime& moment);

// Inverse of ScramblePassword. Anything that is not a scrambled text ("NULL", short, non-digit,
// damaged header) is an error value, never a partial password.
fp::Result<QString> UnscramblePassword(const QString& scrambled);

} // namespace tavo

#pragma once
// The next free user number: one above the highest in USER, 1 in an empty table. Above 99999 it has
// no padded text, and callers refuse to hand it out.
#include "core/Result.h"

namespace tavo {

class Storage;

fp::Result<long long> NextUserNumber(Storage& storage);

// Whether USER holds the number (1..99999). An error when the database could not tell: callers
// treat that as taken.
fp::Result<bool> UserNumberTaken(Storage& storage, int number);

} // namespace tavo

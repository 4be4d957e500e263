#pragma once
// The next free user number: one above the highest in USER, 1 in an empty table. Above 99999 it has
// no padded text, and callers refuse to hand it out.
#include "core/Result.h"

namespace tavo {

class Storage;

fp::Result<long long> NextUserNumber(Storage& storage);

} // namespace tavo

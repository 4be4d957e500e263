#pragma once
#include <QString>

#include <optional>

#include "DbSettings.h"
#include "TestDatabase.h"

namespace tavo::test {

// The scratch database of this test program with the given suffix: made (with schema and seed) on first
// use, dropped when the program ends. Fixtures skip their tests when `settings` is empty and fail them
// when `setupError` is not.
struct ScratchDatabase {
    std::optional<DbSettings> settings;
    QString skipReason;
    QString setupError;
};
const ScratchDatabase& scratchDatabase(const QString& suffix);

} // namespace tavo::test

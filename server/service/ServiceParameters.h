#pragma once
// The system parameters the service reads at every start (SYSSETTING rows 1 to 4).
#include <QString>

#include "core/Result.h"

namespace tavo {

class Storage;

struct ServiceParameters {
    QString enrollCount = QStringLiteral("3"); // row 1, kept as text
    int maxConnections = 0;                    // row 2
    int threshold = 0;                         // row 3 x 10: the engine's 1:N threshold
    int oneToOneLevel = 2;                     // row 4 + 2, kept for the console
    int oneToOneThreshold = 0;                 // row 4 x 10: the engine's 1:1 threshold, 0 = engine default
};

// Reads the rows into `parameters`; a missing or non-numeric row leaves the value it had. An error
// only when the table could not be read.
fp::Status readServiceParameters(Storage& storage, ServiceParameters& parameters);

} // namespace tavo

#pragma once
// The system parameters the service reads at every start (SYSSETTING rows 1 to 4) and the start
// with the program (row 5).
#include <QString>
#include <QStringList>

#include "api/OperatingPoints.h"
#include "core/Result.h"

namespace tavo {

class Storage;

struct ServiceParameters {
    using Levels = fp::OperatingPoints;

    QString enrollCount = QStringLiteral("3"); // row 1, kept as text
    int maxConnections = 0;                    // row 2
    // Row 3: the 1:N level and the engine threshold it stands for. Never 0: a threshold of 0 would
    // name somebody for every finger.
    int identificationLevel = Levels::kSeededIdentificationLevel;
    int threshold = Levels::identificationThreshold(Levels::kSeededIdentificationLevel);
    // Row 4: the 1:1 level, its value + 2 as the console shows it, and the engine's 1:1 threshold.
    int verificationLevel = Levels::kSeededVerificationLevel;
    int oneToOneLevel = Levels::kSeededVerificationLevel + 2;
    int oneToOneThreshold = Levels::verificationThreshold(Levels::kSeededVerificationLevel);
};

// Reads the rows into `parameters`. A missing row leaves the value it had; a row 3 or 4 that is
// missing, no whole number or outside its levels is refused and its level kept, and `refusals`
// gets one line for it. An error only when the table could not be read.
fp::Status readServiceParameters(Storage& storage, ServiceParameters& parameters, QStringList* refusals = nullptr);

// SYSSETTING row 5 is "1": the service starts with the program.
bool readAutoStart(Storage& storage);

} // namespace tavo

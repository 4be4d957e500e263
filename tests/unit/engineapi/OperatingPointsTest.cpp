#include "api/OperatingPoints.h"

#include <gtest/gtest.h>

namespace fp {
namespace {

// A higher level never allows more false matches, and a level the settings cannot hold falls back to the
// seeded one rather than to a threshold that accepts anyone.
TEST(OperatingPoints, LevelsTightenAndUnknownLevelsFallBackToTheSeed) {
    for (int level = OperatingPoints::kFirstIdentificationLevel; level < OperatingPoints::kLastIdentificationLevel; ++level)
        EXPECT_LT(OperatingPoints::identificationThreshold(level), OperatingPoints::identificationThreshold(level + 1));
    for (int level = OperatingPoints::kFirstVerificationLevel; level < OperatingPoints::kLastVerificationLevel; ++level)
        EXPECT_LT(OperatingPoints::verificationThreshold(level), OperatingPoints::verificationThreshold(level + 1));
    for (int level : {-1, 0, 11, 1000})
        EXPECT_EQ(OperatingPoints::identificationThreshold(level),
                  OperatingPoints::identificationThreshold(OperatingPoints::kSeededIdentificationLevel));
    for (int level : {0, 4})
        EXPECT_EQ(OperatingPoints::verificationThreshold(level),
                  OperatingPoints::verificationThreshold(OperatingPoints::kSeededVerificationLevel));
}

// The seeded 1:N level suits a zone of 10,000 templates: about 1e-6 per comparison on the calibrated scale.
TEST(OperatingPoints, SeededIdentificationLevelSuitsTenThousandTemplates) {
    EXPECT_EQ(OperatingPoints::identificationThreshold(OperatingPoints::kSeededIdentificationLevel), 60);
}

} // namespace
} // namespace fp

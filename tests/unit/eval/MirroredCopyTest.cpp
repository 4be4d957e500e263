#include "fp-eval/MirroredCopy.h"
#include "match/Matcher.h"
#include "synth/SyntheticMinutiae.h"

#include <gtest/gtest.h>

#include <random>

namespace fp::eval {
namespace {

// Mirrored copies stand in for other fingers when measuring how rarely impostors score high: a copy must
// not be a mate of the print it came from, nor of another press of that finger, and must keep the print's
// frame and about its number of minutiae.
TEST(MirroredCopy, IsAnotherFingerOfTheSameMakeUp) {
    std::mt19937 rng(7);
    for (const std::uint32_t identity : {101u, 202u, 303u, 404u}) {
        const synth::Finger finger = synth::makeFinger(identity);
        const Features first = synth::impressionMinutiae(finger, 1);
        const Features second = synth::impressionMinutiae(finger, 2);
        const MatchTemplate enrolled = prepareTemplate(first);
        ASSERT_GE(matchScore(prepareTemplate(second), enrolled), 40) << identity << ": the presses are mates";
        for (const Features* source : {&first, &second}) {
            const Features copy = mirroredCopy(*source, rng);
            EXPECT_EQ(copy.width, source->width);
            EXPECT_EQ(copy.height, source->height);
            EXPECT_EQ(copy.dpi, source->dpi);
            EXPECT_GE(copy.minutiae.size(), source->minutiae.size() * 6 / 10) << identity;
            EXPECT_LE(copy.minutiae.size(), source->minutiae.size() * 12 / 10) << identity;
            EXPECT_LT(matchScore(prepareTemplate(copy), enrolled), 20) << identity;
        }
    }
}

} // namespace
} // namespace fp::eval

/*
 * Tests the coarse stage. minutiaCodes must give one code for each compacted minutia, leave a
 * far-off minutia without one, and not depend on the minutiae's order. coarseSimilarity must rank
 * a moved impression above unrelated fingers, and give zero when a template is empty or has one
 * minutia.
 */
#include "SyntheticMinutiae.h"
#include "match/CoarseMatcher.h"
#include "match/MinutiaCode.h"

#include <gtest/gtest.h>

namespace {

using fp::testing::randomFinger;
using fp::testing::transformed;

fp::CoarseTemplate coarseOf(const fp::Features& f) {
    const auto minutiae = fp::compactMinutiae(f);
    fp::CoarseTemplate t;
    // The codes are computed from the same compacted list they are assigned with, so each code
    // stays at its minutia's index.
    t.assign(minutiae, fp::minutiaCodes(minutiae));
    return t;
}

TEST(MinutiaCode, OneCodePerMinutiaAndNoneForALoneMinutia) {
    fp::Features f = randomFinger(5);
    // At (2000, 2000) the minutia has no neighbour to code, and the test expects its code to be
    // the last one.
    f.minutiae.push_back({2000, 2000, 1.0f, fp::MinutiaType::Ending, 50}); // far from every other
    const auto minutiae = fp::compactMinutiae(f);
    const auto codes = fp::minutiaCodes(minutiae);
    ASSERT_EQ(codes.size(), minutiae.size());
    EXPECT_TRUE(codes.back().empty());
    std::size_t filled = 0;
    for (const auto& c : codes) filled += !c.empty();
    // More than half must be coded: with 41 compacted minutiae, 41 / 2 = 20, so at least 21.
    EXPECT_GT(filled, minutiae.size() / 2);
    // The same minutiae in another order give the same codes, each with its minutia.
    std::vector<fp::CompactMinutia> reversed(minutiae.rbegin(), minutiae.rend());
    const auto again = fp::minutiaCodes(reversed);
    for (std::size_t i = 0; i < codes.size(); ++i) {
        // Reversing moves index i to size - 1 - i, so each minutia's two code words are compared
        // with its own.
        EXPECT_EQ(again[codes.size() - 1 - i].bits[0], codes[i].bits[0]);
        EXPECT_EQ(again[codes.size() - 1 - i].bits[1], codes[i].bits[1]);
    }
}

TEST(CoarseMatcher, AMovedImpressionOutranksStrangers) {
    // Turned 40 degrees, shifted by (-25, 15) and bent by 4.
    const auto probe = coarseOf(transformed(randomFinger(3), 40, -25, 15, 4));
    const double mate = fp::coarseSimilarity(probe, coarseOf(randomFinger(3)));
    EXPECT_GT(mate, 0.05);
    for (unsigned stranger = 100; stranger < 120; ++stranger)
        EXPECT_LT(fp::coarseSimilarity(probe, coarseOf(randomFinger(stranger))), mate) << "stranger " << stranger;
}

TEST(CoarseMatcher, EmptyAndTinyTemplatesGiveZero) {
    const auto full = coarseOf(randomFinger(1));
    const fp::CoarseTemplate empty;
    EXPECT_EQ(fp::coarseSimilarity(full, empty), 0.0);
    EXPECT_EQ(fp::coarseSimilarity(empty, full), 0.0);
    // The second argument makes a one-minutia finger, which must score zero like an empty
    // template.
    EXPECT_EQ(fp::coarseSimilarity(coarseOf(randomFinger(2, 1)), full), 0.0);
}

} // namespace

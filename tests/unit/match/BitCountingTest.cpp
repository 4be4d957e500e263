// Every bit-counting variant of the local similarity must give the same pairs, to the last bit of
// every similarity, as the plain definition: scores may not depend on the processor.
#include "SyntheticMinutiae.h"
#include "iso/Iso19794.h"
#include "match/Consolidation.h"
#include "match/LocalSimilarity.h"
#include "match/LocalSimilarityKernels.h"
#include "match/Matcher.h"

#include <gtest/gtest.h>

#include <bit>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

namespace {

using fp::detail::BitCounting;
using fp::testing::randomFinger;
using fp::testing::transformed;

constexpr BitCounting kVariants[] = {BitCounting::Popcnt, BitCounting::Avx2, BitCounting::Avx512};

// Puts the automatic choice back whatever a test does.
class BitCountingTest : public ::testing::Test {
protected:
    void TearDown() override { fp::detail::useBitCounting(m_automatic); }
    BitCounting m_automatic = fp::detail::bitCountingInUse();
};

struct Expected {
    std::vector<fp::CandidatePair> pairs;
    double similarity;
};

// The pairs straight from the definition, one cylinder pair at a time, in collectPairs' order, and
// the similarity they give.
Expected reference(const fp::MatchTemplate& a, const fp::MatchTemplate& b) {
    Expected e;
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t j = 0; j < b.size(); ++j)
            if (const float s = fp::cylinderSimilarity(a, i, b, j); s > 0)
                e.pairs.push_back({s, static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(j)});
    std::vector<fp::CandidatePair> consolidated = e.pairs;
    e.similarity = fp::similarityOf(fp::consolidate(a, b, consolidated));
    return e;
}

// Each variant the processor has against the reference; returns how many it could check.
int expectAllVariantsAgree(const fp::MatchTemplate& a, const fp::MatchTemplate& b, const std::string& what) {
    const Expected e = reference(a, b);
    int checked = 0;
    for (BitCounting v : kVariants) {
        if (!fp::detail::useBitCounting(v)) continue;
        ++checked;
        std::vector<fp::CandidatePair> got;
        fp::collectPairs(a, b, got);
        const char* name = fp::detail::bitCountingName(v);
        EXPECT_EQ(got.size(), e.pairs.size()) << what << ", " << name;
        bool same = got.size() == e.pairs.size();
        for (std::size_t k = 0; k < std::min(got.size(), e.pairs.size()) && same; ++k) {
            const fp::CandidatePair &g = got[k], &r = e.pairs[k];
            same = g.a == r.a && g.b == r.b && std::bit_cast<std::uint32_t>(g.similarity) == std::bit_cast<std::uint32_t>(r.similarity);
            EXPECT_TRUE(same) << what << ", " << name << ": pair " << k << " is (" << g.a << ", " << g.b << ") "
                              << g.similarity << ", expected (" << r.a << ", " << r.b << ") " << r.similarity;
        }
        // After wrong pairs, the whole comparison has nothing more to tell.
        if (same) {
            EXPECT_EQ(std::bit_cast<std::uint64_t>(fp::matchSimilarity(a, b)), std::bit_cast<std::uint64_t>(e.similarity))
                << what << ", " << name;
        }
    }
    return checked;
}

TEST_F(BitCountingTest, ProcessorChoosesAvailableVariant) {
    EXPECT_TRUE(fp::detail::bitCountingAvailable(BitCounting::Popcnt));
    EXPECT_TRUE(fp::detail::bitCountingAvailable(m_automatic));
    // Nothing faster than the automatic choice is left unused.
    for (BitCounting v : kVariants)
        if (static_cast<int>(v) > static_cast<int>(m_automatic)) {
            EXPECT_FALSE(fp::detail::bitCountingAvailable(v));
        }
    for (BitCounting v : kVariants) {
        const bool switched = fp::detail::useBitCounting(v);
        EXPECT_EQ(switched, fp::detail::bitCountingAvailable(v));
        if (switched) {
            EXPECT_EQ(fp::detail::bitCountingInUse(), v);
        }
    }
}

// A print captured as a narrow strip: nearly every cylinder is cut by its edge, and two cut
// cylinders turned against each other may share too little to be compared.
fp::Features strip() {
    fp::Features f = randomFinger(9, 0);
    std::mt19937 rng(9);
    std::uniform_real_distribution<float> turn(0, 6.2f), wobble(-6, 6);
    for (int k = 0; k < 16; ++k) f.minutiae.push_back({20.0f + 17.0f * static_cast<float>(k), 200 + wobble(rng), turn(rng), fp::MinutiaType::Ending, 80});
    return f;
}

TEST_F(BitCountingTest, SyntheticFingersGiveIdenticalPairs) {
    // Cylinders cut by the print's edge and whole ones, mates and strangers, and a template crowded
    // to the limit whose cylinders are nearly full.
    fp::Features crowd = randomFinger(7, 40);
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> pos(0, 300), turn(0, 6.2f);
    for (int i = 0; i < 2000; ++i) crowd.minutiae.push_back({pos(rng), pos(rng), turn(rng), fp::MinutiaType::Other, 50});
    fp::Features part = transformed(randomFinger(3, 50), 15, -10, 0);
    std::erase_if(part.minutiae, [](const fp::Minutia& m) { return m.y > 230; });
    const std::vector<fp::MatchTemplate> t = {
        fp::prepareTemplate(randomFinger(1)), fp::prepareTemplate(transformed(randomFinger(1), 25, 30, -20, 6)),
        fp::prepareTemplate(randomFinger(2, 80)), fp::prepareTemplate(randomFinger(3, 50)), fp::prepareTemplate(part),
        fp::prepareTemplate(strip()), fp::prepareTemplate(transformed(strip(), 40, 5, 0)), fp::prepareTemplate(crowd)};
    // Every kind of pair must be there: both cylinders whole, one cut, both cut, and two cut ones
    // that share too little.
    constexpr int kMin = fp::local::kMinMatchable;
    std::size_t inside = 0, cut = 0, tooLittleShared = 0;
    for (const auto& x : t)
        for (std::size_t i = 0; i < x.size(); ++i) {
            ++(x.fullyInside(i) ? inside : cut);
            for (const auto& y : t)
                for (std::size_t j = 0; j < y.size(); ++j)
                    tooLittleShared += !x.fullyInside(i) && !y.fullyInside(j) && x.validCount(i) >= kMin && y.validCount(j) >= kMin &&
                                       fp::local::matchableCells(x.validMask(i).data(), y.validMask(j).data()) < kMin;
        }
    ASSERT_GT(inside, 20u);
    ASSERT_GT(cut, 20u);
    ASSERT_GT(tooLittleShared, 0u);
    ASSERT_GT(t.back().size(), 200u);
    for (std::size_t x = 0; x < t.size(); ++x)
        for (std::size_t y = 0; y < t.size(); ++y)
            ASSERT_GE(expectAllVariantsAgree(t[x], t[y], "templates " + std::to_string(x) + ", " + std::to_string(y)), 1);
}

TEST_F(BitCountingTest, RealImpressionsGiveIdenticalPairs) {
    const std::filesystem::path root = std::filesystem::path(TAVO_FINGERPRINTS_DIR) / "iso19794-2/fvc2002";
    if (!std::filesystem::is_directory(root)) GTEST_SKIP() << "no ISO templates at " << root;
    for (const char* set : {"DB1_B", "DB2_B", "DB3_B", "DB4_B"}) {
        std::vector<fp::MatchTemplate> t;
        for (const char* name : {"101_1.iso", "101_2.iso", "102_1.iso", "105_3.iso"}) {
            std::ifstream in(root / set / name, std::ios::binary);
            const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
            const auto f = fp::importIso19794(bytes);
            ASSERT_TRUE(f.ok()) << set << "/" << name;
            t.push_back(fp::prepareTemplate(*f));
        }
        for (std::size_t x = 0; x < t.size(); ++x)
            for (std::size_t y = 0; y < t.size(); ++y)
                expectAllVariantsAgree(t[x], t[y], std::string(set) + " " + std::to_string(x) + ", " + std::to_string(y));
    }
}

} // namespace

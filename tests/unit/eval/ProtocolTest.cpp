/*
 * Checks how samples are paired into comparisons, how sample file names are read, the fixed
 * resolutions of the FVC2002 sets, and how a folder is listed as an image set. Each pair holds
 * indexes into the id list it was built from, so the tests look the ids up to check finger and
 * impression. The folder fixture makes a fresh per-process directory named DB2_B, because the
 * listing takes the set's name and resolution from the folder name, and deletes it after each
 * test.
 */
#include "fp-eval/ImageSet.h"
#include "fp-eval/Protocol.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <unistd.h>

namespace fp::eval {
namespace {

std::vector<SampleId> grid(int fingers, int impressions) {
    std::vector<SampleId> ids;
    // Listed impression-major, so that list order and sample order differ.
    for (int i = impressions; i >= 1; --i)
        for (int f = 101; f < 101 + fingers; ++f)
            ids.push_back({f, i});
    return ids;
}

TEST(Protocol, FvcSetSizes) {
    const auto ids = grid(10, 8);
    // 10 fingers with 8 presses give C(8,2) = 28 genuine pairs each, so 280. First presses only
    // give C(10,2) = 45. All 80 samples give C(80,2) = 3160 pairs, and dropping the 280
    // same-finger ones leaves 2880.
    EXPECT_EQ(genuinePairs(ids).size(), 280u);
    EXPECT_EQ(fvcImpostorPairs(ids).size(), 45u);
    EXPECT_EQ(allImpostorPairs(ids).size(), 2880u);
}

TEST(Protocol, PairsCompareTheRightSamplesOnce) {
    const auto ids = grid(3, 3);
    std::set<std::pair<std::size_t, std::size_t>> seen;
    for (const auto& p : genuinePairs(ids)) {
        EXPECT_EQ(ids[p.candidate].finger, ids[p.probe].finger);
        // The candidate is always the earlier press, so no pair appears in both directions.
        EXPECT_LT(ids[p.candidate].impression, ids[p.probe].impression);
        EXPECT_TRUE(seen.insert({p.candidate, p.probe}).second);
    }
    for (const auto& p : fvcImpostorPairs(ids)) {
        EXPECT_EQ(ids[p.candidate].impression, 1);
        EXPECT_EQ(ids[p.probe].impression, 1);
        EXPECT_LT(ids[p.candidate].finger, ids[p.probe].finger);
    }
    seen.clear();
    for (const auto& p : allImpostorPairs(ids)) {
        EXPECT_NE(ids[p.candidate].finger, ids[p.probe].finger);
        // The key is ordered by index, so a pair listed once each way would be caught as a
        // duplicate.
        EXPECT_TRUE(seen.insert({std::min(p.candidate, p.probe), std::max(p.candidate, p.probe)}).second);
    }
    // 9 samples give C(9,2) = 36 pairs, less 9 same-finger pairs, which leaves 27.
    EXPECT_EQ(seen.size(), 27u);
}

TEST(Protocol, FirstImpressionIsTheLowestPresent) {
    const std::vector<SampleId> ids{{1, 3}, {1, 2}, {2, 5}, {2, 4}};
    const auto pairs = fvcImpostorPairs(ids);
    ASSERT_EQ(pairs.size(), 1u);
    // Finger 1's lowest press (impression 2) sits at index 1 and finger 2's (impression 4) at
    // index 3, so the one pair is {1, 3}.
    EXPECT_EQ(pairs[0], (ComparisonPair{1, 3}));
}

TEST(ImageSet, SampleNames) {
    struct Case { const char* name; bool ok; int finger, impression; };
    // Only two plain numbers joined by an underscore, followed by one extension, are accepted; a
    // finger number too large for an int is rejected too.
    const Case cases[] = {
        {"101_1.tif", true, 101, 1}, {"7_12.png", true, 7, 12}, {"101_1", false, 0, 0},
        {"101-1.tif", false, 0, 0},  {"a_1.tif", false, 0, 0},  {"101_1.tif.bak2", false, 0, 0},
        {"_1.tif", false, 0, 0},     {"1_.tif", false, 0, 0},   {"1_2_3.tif", false, 0, 0},
        {"99999999999_1.tif", false, 0, 0},
    };
    for (const auto& c : cases) {
        const auto id = parseSampleName(c.name);
        ASSERT_EQ(id.has_value(), c.ok) << c.name;
        if (id) {
            EXPECT_EQ(id->finger, c.finger);
            EXPECT_EQ(id->impression, c.impression);
        }
    }
}

TEST(ImageSet, Fvc2002Resolutions) {
    EXPECT_EQ(fvc2002Dpi("DB1_B"), 500);
    EXPECT_EQ(fvc2002Dpi("DB2_B"), 569);
    EXPECT_EQ(fvc2002Dpi("DB3_B"), 500);
    EXPECT_EQ(fvc2002Dpi("DB4_B"), 500);
    // A name that is not one of the known sets gives 0.
    EXPECT_EQ(fvc2002Dpi("mine"), 0);
}

class ImageSetFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps concurrent test runs out of each other's folders.
        m_dir = std::filesystem::temp_directory_path() / ("fp_eval_test_" + std::to_string(::getpid())) / "DB2_B";
        std::filesystem::create_directories(m_dir);
    }
    // The parent is removed, so the per-process folder goes too, not just DB2_B.
    void TearDown() override { std::filesystem::remove_all(m_dir.parent_path()); }
    void touch(const char* name) { std::ofstream(m_dir / name) << "x"; }
    std::filesystem::path m_dir;
};

TEST_F(ImageSetFolder, ListsSamplesSortedWithTheSetResolution) {
    for (const char* name : {"102_1.tif", "101_2.tif", "101_1.tif", "README.md", "notes_x.txt"})
        touch(name);
    // The trailing slash must not change the set name. README.md and notes_x.txt are not sample
    // names and are left out, which leaves three files.
    auto set = listImageSet(m_dir.string() + "/");
    ASSERT_TRUE(set.ok()) << set.error().message;
    EXPECT_EQ(set->name, "DB2_B");
    EXPECT_EQ(set->dpi, 569);
    ASSERT_EQ(set->files.size(), 3u);
    // The files come back in sample order, not in the order they were created.
    EXPECT_EQ(set->files[0].id, (SampleId{101, 1}));
    EXPECT_EQ(set->files[2].id, (SampleId{102, 1}));
    // A resolution passed in overrides the one known for the set.
    EXPECT_EQ(listImageSet(m_dir.string(), 450)->dpi, 450);
}

TEST_F(ImageSetFolder, RefusesEmptyMissingAndAmbiguousFolders) {
    EXPECT_FALSE(listImageSet(m_dir.string()).ok());
    EXPECT_FALSE(listImageSet((m_dir / "absent").string()).ok());
    touch("101_1.tif");
    // One sample in two formats makes the folder ambiguous.
    touch("101_1.png");
    EXPECT_FALSE(listImageSet(m_dir.string()).ok());
}

} // namespace
} // namespace fp::eval

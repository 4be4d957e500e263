// The 1:N caches through the engine object: add, search, delete, count, bad templates, freed handles.
#include "FingerImages.h"
#include "api/FpEngineX.h"
#include "template/TemplateCodec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fp {
namespace {

using test::FingerImages;

// The template of one impression, extracted by the engine itself (on a caller key of its own).
std::vector<std::uint8_t> templateOf(FpEngineX& engine, int finger, int impression) {
    // This key is separate from the probe and terminal keys used by the tests, so building a
    // fixture template leaves their per-caller state alone.
    constexpr FpEngineX::CallerKey kFixtureCaller = 999;
    auto loaded = engine.LoadImageFile(FingerImages::instance().path(finger, impression), 0, kFixtureCaller);
    EXPECT_TRUE(loaded.ok()) << engine.LastError();
    auto bytes = engine.FetchVerTemplate(kFixtureCaller);
    EXPECT_TRUE(bytes.ok()) << engine.LastError();
    // On failure the function returns an empty template, so the calling test fails on its own
    // assertion rather than reading an empty Result.
    return bytes.ok() ? *bytes : std::vector<std::uint8_t>{};
}

class EngineCacheTest : public ::testing::Test {
protected:
    static constexpr int kUsers = 5;
    FpEngineX engine;
    int cache = 0;

    // Each test gets a fresh engine with one open cache, and its handle is stored in cache.
    void SetUp() override {
        // 10^-3 false matches per comparison: the default 10 (10%) would let strangers in among a few users.
        ASSERT_TRUE(engine.SetThreshold(30).ok());
        auto opened = engine.OpenFPCacheDB();
        ASSERT_TRUE(opened.ok());
        cache = *opened;
    }
    // User numbers start at 1000, so they are never 0. Another test shows that user number 0 is
    // refused.
    int userOf(int finger) const { return 1000 + finger; }
};

TEST_F(EngineCacheTest, FindsEachEnrolledFingerFromAnotherImpressionUntilDeleted) {
    for (int finger = 0; finger < kUsers; ++finger) {
        // Two templates per user, the byte form and the text form.
        ASSERT_TRUE(engine.AddRegTemplateToFPCacheDB(cache, userOf(finger), templateOf(engine, finger, 1)).ok());
        auto text = engine.EncodeTemplate(templateOf(engine, finger, 2));
        ASSERT_TRUE(text.ok());
        auto added = engine.AddRegTemplateStrToFPCacheDB(cache, userOf(finger), *text);
        ASSERT_TRUE(added.ok()) << engine.LastError();
        // The add call returns the user's template count after the add, so the second template for
        // the same user gives 2.
        EXPECT_EQ(*added, 2) << "the user's second template";
    }
    int countA = -1;
    int countB = -1;
    ASSERT_TRUE(engine.CountFPCacheDB(cache, countA, countB).ok());
    // Two templates for each of the kUsers users give 2 * 5 = 10 in countB. countA stays 0 in this
    // test.
    EXPECT_EQ(countB, 2 * kUsers);
    EXPECT_EQ(countA, 0);

    for (int finger = 0; finger < kUsers; ++finger) {
        int score = 0;
        // Searches use impression 4, which was never stored: only impressions 1 and 2 are in the
        // cache.
        auto found = engine.SearchFPCacheDB(cache, templateOf(engine, finger, 4), score);
        ASSERT_TRUE(found.ok());
        EXPECT_EQ(*found, userOf(finger)) << "finger " << finger << " score " << score;
        EXPECT_GE(score, engine.Threshold());
    }
    int score = 0;
    // A search that finds no one still succeeds, and it returns user 0.
    auto stranger = engine.SearchFPCacheDB(cache, templateOf(engine, 8, 1), score);
    ASSERT_TRUE(stranger.ok());
    EXPECT_EQ(*stranger, 0) << "a finger never added, score " << score;

    auto deleted = engine.DeleteFromFPCacheDB(cache, userOf(2));
    ASSERT_TRUE(deleted.ok());
    // Deleting a user returns how many templates were removed, which is 2 for the two forms added
    // above.
    EXPECT_EQ(*deleted, 2);
    auto gone = engine.SearchFPCacheDB(cache, templateOf(engine, 2, 4), score);
    ASSERT_TRUE(gone.ok());
    EXPECT_EQ(*gone, 0);
    ASSERT_TRUE(engine.CountFPCacheDB(cache, countA, countB).ok());
    EXPECT_EQ(countB, 2 * kUsers - 2);
    EXPECT_EQ(*engine.DeleteFromFPCacheDB(cache, userOf(2)), 0) << "deleting again removes nothing";
}

TEST_F(EngineCacheTest, IdentifiesAnImageFileInTheNewestCache) {
    ASSERT_TRUE(engine.AddRegTemplateToFPCacheDB(cache, 77, templateOf(engine, 3, 1)).ok());
    const std::string path = FingerImages::instance().path(3, 5);
    std::FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    // The buffer starts at 4 MiB as a size bound and is then cut down to the bytes actually read.
    std::vector<std::uint8_t> bytes(1 << 22);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    std::fclose(file);

    std::array<int, 2> result{};
    // The raw file bytes are passed with identify set to true and caller 5. result[1] receives the
    // score, and the same score is kept as caller 5's last match score.
    auto user = engine.ExtractImageFromSensor(bytes, static_cast<int>(bytes.size()), true, result, 5);
    ASSERT_TRUE(user.ok()) << engine.LastError();
    EXPECT_EQ(*user, 77);
    EXPECT_GE(result[1], engine.Threshold());
    EXPECT_EQ(engine.LastMatchScore(5), result[1]);
    // A byte count one past the vector's size must be refused.
    EXPECT_FALSE(engine.ExtractImageFromSensor(bytes, static_cast<int>(bytes.size()) + 1, true, result, 5).ok())
        << "a byte count beyond the data";
}

TEST_F(EngineCacheTest, CorruptTemplateTextsAreRefusedAndNothingIsAdded) {
    auto good = engine.EncodeTemplate(templateOf(engine, 0, 1));
    ASSERT_TRUE(good.ok());
    std::string flipped = *good;
    // The middle character is swapped between 'A' and 'B', so the text keeps the same length and
    // alphabet but its content changes.
    flipped[flipped.size() / 2] = flipped[flipped.size() / 2] == 'A' ? 'B' : 'A';
    // The entries are, in order: an empty string, a single character, text outside the base64
    // alphabet, a well-formed base64 string, a truncated template, a flipped template, and a
    // template with extra bytes appended. Every one of them must be refused.
    const std::vector<std::string> corrupt = {
        "", "0", "not base64 at all!", "QUJDREVGR0g=", good->substr(0, good->size() / 2), flipped,
        *good + "AAAA",
    };
    for (const std::string& text : corrupt) {
        SCOPED_TRACE(text.substr(0, 40));
        EXPECT_FALSE(engine.DecodeTemplate(text).ok());
        auto added = engine.AddRegTemplateStrToFPCacheDB(cache, 5, text);
        ASSERT_FALSE(added.ok());
        EXPECT_FALSE(added.error().message.empty());
        // A failed add must set LastError to the same message the returned error carries.
        EXPECT_EQ(engine.LastError(), added.error().message);
    }
    const std::vector<std::uint8_t> garbage = {'F', 'P', 'T', 0x1a, 1, 0, 0, 0};
    EXPECT_FALSE(engine.AddRegTemplateToFPCacheDB(cache, 5, garbage).ok());
    EXPECT_FALSE(engine.AddRegTemplateStrToFPCacheDB(cache, 0, *good).ok()) << "user number 0";
    int countA = 0;
    int countB = 0;
    ASSERT_TRUE(engine.CountFPCacheDB(cache, countA, countB).ok());
    // None of the refused inputs may leave a template behind, so the cache is still empty.
    EXPECT_EQ(countB, 0);
}

TEST_F(EngineCacheTest, FreedHandleIsRefusedAndNeverReused) {
    const std::vector<std::uint8_t> tpl = templateOf(engine, 1, 1);
    ASSERT_TRUE(engine.AddRegTemplateToFPCacheDB(cache, 9, tpl).ok());
    auto second = engine.OpenFPCacheDB();
    ASSERT_TRUE(second.ok());
    // A second handle is opened before the first is freed, which lets the test check that the
    // first cache's contents do not show up in it.
    EXPECT_NE(*second, cache);

    ASSERT_TRUE(engine.FreeFPCacheDB(cache).ok());
    int countA = 0;
    int countB = 0;
    int score = 0;
    EXPECT_FALSE(engine.AddRegTemplateToFPCacheDB(cache, 9, tpl).ok());
    EXPECT_FALSE(engine.SearchFPCacheDB(cache, tpl, score).ok());
    EXPECT_FALSE(engine.DeleteFromFPCacheDB(cache, 9).ok());
    EXPECT_FALSE(engine.CountFPCacheDB(cache, countA, countB).ok());
    // Freeing the same handle twice is refused, just like every other use of a freed handle.
    EXPECT_FALSE(engine.FreeFPCacheDB(cache).ok());
    EXPECT_FALSE(engine.SetAutoIdentify(true, cache, 0).ok());
    EXPECT_FALSE(engine.LastError().empty());

    auto third = engine.OpenFPCacheDB();
    ASSERT_TRUE(third.ok());
    // The third handle differs from the freed one, so a freed number is not handed out again.
    EXPECT_NE(*third, cache);
    ASSERT_TRUE(engine.CountFPCacheDB(*second, countA, countB).ok());
    EXPECT_EQ(countB, 0) << "caches are separate";
}

TEST_F(EngineCacheTest, CompareTemplateStrDecidesByOptionZerosThresholdAndLearnsABetterImpression) {
    // Another impression of the same finger, marked as a much poorer image than the one it meets.
    Features poorer = decodeTemplate(templateOf(engine, 4, 1)).value();
    // Setting the registration side's quality to 0 makes any real impression count as better. This
    // is what lets the learning step below replace it.
    poorer.quality = 0;
    const std::string verText = *engine.EncodeTemplate(templateOf(engine, 4, 2));
    const std::string stranger = *engine.EncodeTemplate(templateOf(engine, 9, 2));
    bool changed = true;

    ASSERT_TRUE(engine.SetOneToOneThreshold(200).ok());
    ASSERT_TRUE(engine.SetThreshold(30).ok());
    std::string regText = templateToText(encodeTemplate(poorer));
    // While option 0 is 1 the comparison uses the 1:1 threshold of 200. The score is above 30 but,
    // as the test expects, not high enough to pass 200.
    EXPECT_FALSE(*engine.CompareTemplateStr(regText, verText, false, changed)) << "option 0 = 1: 1:1 threshold";
    EXPECT_GT(engine.LastMatchScore(), 30);
    ASSERT_TRUE(engine.SetEngineOption(0, 0).ok());
    // After option 0 is set to 0, the same pair is judged against the 1:N threshold of 30 and
    // passes. With learn false, nothing changes.
    EXPECT_TRUE(*engine.CompareTemplateStr(regText, verText, false, changed)) << "option 0 = 0: 1:N threshold";
    EXPECT_FALSE(changed);

    const std::string before = regText;
    EXPECT_FALSE(*engine.CompareTemplateStr(regText, stranger, true, changed));
    EXPECT_FALSE(changed);
    EXPECT_EQ(regText, before) << "nothing learnt from another finger";
    // With learn true, a matching verification template of higher quality replaces the
    // registration text, so regText becomes exactly verText.
    EXPECT_TRUE(*engine.CompareTemplateStr(regText, verText, true, changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(regText, verText);

    std::string corrupt = "%%%";
    EXPECT_FALSE(engine.CompareTemplateStr(corrupt, verText, false, changed).ok());
    // Option 7 is refused, as is a text that is not a template.
    EXPECT_FALSE(engine.SetEngineOption(7, 1).ok());
}

// A registration template of several views: a press that agrees only with a further view is found by the
// cache, confirmed by the full comparison, and matched 1:1; learning a better press keeps the views.
TEST_F(EngineCacheTest, TemplatesOfSeveralViewsAreFoundAndLearnedThroughEveryView) {
    // This is switched on so that the cache hit also has to pass the full comparison.
    engine.SetForceSecondMatch(true);
    // Main view from another finger, so that only the further view can match finger 2.
    Features views = decodeTemplate(templateOf(engine, 7, 1)).value();
    // The main view comes from finger 7 and the one further view from finger 2. A probe of finger
    // 2 can therefore match only through the further view.
    views.otherViews.push_back(decodeTemplate(templateOf(engine, 2, 1)).value().minutiae);
    views.quality = 50;
    const std::vector<std::uint8_t> bytes = encodeTemplate(views);
    const std::string text = *engine.EncodeTemplate(bytes);
    for (int finger = 0; finger < kUsers; ++finger) {
        if (finger != 2) {
            ASSERT_TRUE(engine.AddRegTemplateToFPCacheDB(cache, userOf(finger), templateOf(engine, finger, 1)).ok());
        }
    }
    auto added = engine.AddRegTemplateStrToFPCacheDB(cache, userOf(2), text);
    ASSERT_TRUE(added.ok()) << engine.LastError();
    // Several views count as a single template in the user's total.
    EXPECT_EQ(*added, 1) << "several views are one template";
    int score = 0;
    auto found = engine.SearchFPCacheDB(cache, templateOf(engine, 2, 3), score);
    ASSERT_TRUE(found.ok());
    EXPECT_EQ(*found, userOf(2));
    EXPECT_GE(score, 30);

    ASSERT_TRUE(engine.SetOneToOneThreshold(30).ok());
    Features better = decodeTemplate(templateOf(engine, 2, 3)).value();
    better.quality = 100;
    const std::string verText = templateToText(encodeTemplate(better));
    std::string regText = text;
    bool changed = false;
    EXPECT_TRUE(*engine.CompareTemplateStr(regText, verText, false, changed));
    EXPECT_FALSE(changed);
    // Finger 4 matches neither view, so the comparison is false.
    EXPECT_FALSE(*engine.CompareTemplateStr(regText, *engine.EncodeTemplate(templateOf(engine, 4, 3)), false, changed));
    EXPECT_TRUE(*engine.CompareTemplateStr(regText, verText, true, changed));
    ASSERT_TRUE(changed);
    Features learned = decodeTemplate(*templateFromText(regText)).value();
    // After learning, the better press becomes the main view. The old main view (finger 7) and the
    // old further view (finger 2) follow it, giving three views.
    ASSERT_EQ(learned.viewCount(), 3u) << "the press leads, the views stay behind it";
    EXPECT_EQ(learned.minutiae.size(), better.minutiae.size());
    EXPECT_EQ(learned.otherViews[0].size(), views.minutiae.size());
    EXPECT_EQ(learned.otherViews[1].size(), views.otherViews[0].size());
}

} // namespace
} // namespace fp

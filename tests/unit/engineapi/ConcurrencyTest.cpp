// Searches running while other threads add and remove templates in the same cache. Meant to be run
// under ThreadSanitizer as well (the tsan preset).
#include "FingerImages.h"
#include "api/FpEngineX.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace fp {
namespace {

using test::FingerImages;

std::vector<std::uint8_t> templateOf(FpEngineX& engine, int finger, int impression) {
    EXPECT_TRUE(engine.LoadImageFile(FingerImages::instance().path(finger, impression), 0, 77).ok());
    return engine.FetchVerTemplate(77).value();
}

TEST(ConcurrencyTest, SearchesFindSteadyUsersWhileOthersComeAndGo) {
    FpEngineX engine;
    ASSERT_TRUE(engine.SetThreshold(30).ok());
    // The three steady users are numbered 100 to 102. Each is stored from impression 1 and
    // searched with impression 3, so every search has to match across two different presses of the
    // same finger.
    const int cache = engine.OpenFPCacheDB().value();
    constexpr int kSteady = 3;  // fingers 0..2 stay in the cache
    constexpr int kChurn = 3;   // fingers 3..5 are added and removed over and over
    std::vector<std::vector<std::uint8_t>> probes;
    std::vector<std::vector<std::uint8_t>> churn;
    // Every templateOf call uses caller key 77 and runs on this thread, before any other thread
    // starts, so these calls cannot overlap.
    for (int finger = 0; finger < kSteady; ++finger) {
        ASSERT_TRUE(engine.AddRegTemplateToFPCacheDB(cache, 100 + finger, templateOf(engine, finger, 1)).ok());
        probes.push_back(templateOf(engine, finger, 3));
    }
    for (int finger = kSteady; finger < kSteady + kChurn; ++finger) {
        churn.push_back(templateOf(engine, finger, 1));
    }

    std::atomic<bool> done{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> searchers;
    for (int s = 0; s < 2; ++s) {
        searchers.emplace_back([&, s] {
            for (int round = 0; round < 12; ++round) {
                // The searchers take turns over the steady fingers. For example, searcher 1 in
                // round 4 probes finger (4 + 1) % 3 = 2 and must get user 102 back.
                const int finger = (round + s) % kSteady;
                int score = 0;
                Result<int> found = engine.SearchFPCacheDB(cache, probes[finger], score);
                if (!found.ok() || *found != 100 + finger) {
                    ++wrong;
                }
                int countA = 0;
                int countB = 0;
                // The churn only adds users on top of the steady ones, so countB falling below
                // kSteady would mean a steady template was lost during a concurrent add or delete.
                if (!engine.CountFPCacheDB(cache, countA, countB).ok() || countB < kSteady) {
                    ++wrong;
                }
            }
        });
    }
    std::thread mutator([&] {
        // Trace of the churn: round 0 adds 200; round 1 adds 201 and deletes 200; round 2 adds
        // 202; round 3 adds 200 and deletes 202. The loop runs until done is set.
        for (int round = 0; !done; ++round) {
            const int user = 200 + round % kChurn;
            EXPECT_TRUE(engine.AddRegTemplateToFPCacheDB(cache, user, churn[round % kChurn]).ok());
            if (round % 2 == 1) {
                EXPECT_TRUE(engine.DeleteFromFPCacheDB(cache, 200 + (round - 1) % kChurn).ok());
            }
        }
    });
    for (auto& searcher : searchers) {
        searcher.join();
    }
    // done is set only after both searchers have joined, so the mutator keeps changing the cache
    // for as long as searches are running.
    done = true;
    mutator.join();
    EXPECT_EQ(wrong, 0);

    // The loop may stop at any round, so which churn users are left is unknown. The return values
    // are therefore ignored here, and only the final count is checked.
    for (int user = 200; user < 200 + kChurn; ++user) {
        engine.DeleteFromFPCacheDB(cache, user);
    }
    int countA = 0;
    int countB = 0;
    ASSERT_TRUE(engine.CountFPCacheDB(cache, countA, countB).ok());
    EXPECT_EQ(countB, kSteady);
}

} // namespace
} // namespace fp

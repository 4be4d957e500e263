// The cache's per-user counts against a plain map: users come and go in a mixed order (runs that wrap
// round the table's end, removals from the middle of a run), and every user's counts stay their own.
#include "api/UserTemplateCounts.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace {

TEST(UserTemplateCounts, KeepsEveryUsersCountsThroughAddsAndRemovalsInAnyOrder) {
    for (const int users : {5, 300, 20000}) {
        fp::UserTemplateCounts table;
        std::map<int, fp::UserTemplateCounts::Counts> model;
        std::mt19937 rng(static_cast<unsigned>(users));
        // Close numbers and far ones, so that runs form and wrap.
        std::uniform_int_distribution<int> pick(1, users);
        for (int step = 0; step < 20 * users; ++step) {
            const int user = pick(rng) * (step % 3 == 0 ? 1 : 7919);
            if (rng() % 3 == 0) {
                const fp::UserTemplateCounts::Counts taken = table.take(user);
                const fp::UserTemplateCounts::Counts expected = model.count(user) ? model[user] : fp::UserTemplateCounts::Counts{};
                ASSERT_EQ(taken.held, expected.held) << "user " << user << " step " << step;
                ASSERT_EQ(taken.unusable, expected.unusable) << "user " << user << " step " << step;
                model.erase(user);
            } else {
                fp::UserTemplateCounts::Counts& counts = table.at(user);
                ++counts.held;
                counts.unusable += user % 2;
                model[user] = counts;
            }
        }
        for (const auto& [user, counts] : model) {
            const fp::UserTemplateCounts::Counts taken = table.take(user);
            EXPECT_EQ(taken.held, counts.held) << "user " << user;
            EXPECT_EQ(taken.unusable, counts.unusable) << "user " << user;
            EXPECT_EQ(table.take(user).held, 0) << "user " << user;
        }
    }
}

} // namespace

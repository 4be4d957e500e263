#include "SyntheticMinutiae.h"
#include "match/CompactTemplate.h"
#include "match/Gallery.h"
#include "match/Matcher.h"
#include "match/MinutiaQuality.h"
#include "match/ViewMatch.h"
#include "template/TemplateCodec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace {

using fp::testing::randomFinger;
using fp::testing::rightSide;
using fp::testing::transformed;
using fp::testing::twoSidedTemplate;

constexpr int kThreshold = 30;

void fill(fp::Gallery& g, int users, int perUser) {
    for (int u = 1; u <= users; ++u)
        for (int i = 0; i < perUser; ++i)
            EXPECT_TRUE(g.add(u, transformed(randomFinger(static_cast<unsigned>(u)), 10.0f * i, 3.0f * i, 0)).ok());
}

TEST(Gallery, FindsTheUserOfAMovedImpression) {
    fp::Gallery g;
    fill(g, 40, 2);
    EXPECT_EQ(g.templateCount(), 80u);
    for (int u : {1, 17, 40}) {
        const auto m = g.search(transformed(randomFinger(static_cast<unsigned>(u)), -35, 20, -10, 4), kThreshold);
        EXPECT_EQ(m.userId, u);
        EXPECT_GE(m.score, kThreshold);
    }
    const auto stranger = g.search(randomFinger(999), kThreshold);
    EXPECT_EQ(stranger.userId, 0);
}

// Each stage alone must be able to bring a mate forward: votes only, and the coarse comparison with
// a single template by votes; also for dense prints, of which only the central minutiae keep codes.
TEST(Gallery, EitherStageFindsAMovedImpression) {
    fp::Gallery::Options votesOnly;
    votesOnly.coarsePool = 0;
    fp::Gallery::Options coarseMostly;
    coarseMostly.shortlist = 1;
    coarseMostly.coarseShortlist = 4;
    for (const int count : {40, 90})
        for (const auto& options : {votesOnly, coarseMostly}) {
            fp::Gallery g(options);
            for (int u = 1; u <= 60; ++u) ASSERT_TRUE(g.add(u, randomFinger(static_cast<unsigned>(u), count)).ok());
            for (int u : {2, 33, 59}) {
                const auto m = g.search(transformed(randomFinger(static_cast<unsigned>(u), count), 25, -15, 20, 3), kThreshold);
                EXPECT_EQ(m.userId, u) << "coarse pool " << options.coarsePool << ", minutiae " << count;
            }
        }
}

// Votes alone must put a mate first whatever its density against the other templates': a dense
// template draws more chance votes than a sparse one, but not in proportion to its pairs. The probe:
// every third minutia of the mate's, moved and bent a little.
struct Density {
    int mates;  // minutiae of the mates' templates
    int others; // minutiae of every other template
};

class GalleryVotesByDensity : public ::testing::TestWithParam<Density> {};

TEST_P(GalleryVotesByDensity, PutsTheMateFirst) {
    const Density d = GetParam();
    const std::vector<int> mates = {7, 120, 233};
    const auto finger = [&](int u) {
        return randomFinger(static_cast<unsigned>(u), std::ranges::count(mates, u) > 0 ? d.mates : d.others);
    };
    fp::Gallery::Options votesOnly;
    votesOnly.coarsePool = 0;
    votesOnly.votesOnlyShortlist = 1;
    fp::Gallery g(votesOnly);
    for (int u = 1; u <= 300; ++u) ASSERT_TRUE(g.add(u, finger(u)).ok());
    for (const int u : mates) {
        fp::Features probe = finger(u);
        std::vector<fp::Minutia> kept;
        for (std::size_t i = 0; i < probe.minutiae.size(); i += 3) kept.push_back(probe.minutiae[i]);
        probe.minutiae = kept;
        EXPECT_EQ(g.search(transformed(probe, 15, 10, -10, 4), 1).userId, u) << d.mates << " among " << d.others;
    }
}

INSTANTIATE_TEST_SUITE_P(Densities, GalleryVotesByDensity, ::testing::Values(Density{150, 40}, Density{40, 150}));

TEST(Gallery, RemoveTakesEveryTemplateOfTheUser) {
    fp::Gallery g;
    fill(g, 30, 3);
    EXPECT_EQ(g.remove(7), 3u);
    EXPECT_EQ(g.remove(7), 0u);
    EXPECT_EQ(g.remove(0), 0u);
    EXPECT_EQ(g.remove(-1), 0u);
    EXPECT_EQ(g.templateCount(), 87u);
    EXPECT_EQ(g.search(randomFinger(7), kThreshold).userId, 0);
    EXPECT_EQ(g.search(randomFinger(8), kThreshold).userId, 8);
    // Removing most users compacts the index; the rest must still be found.
    for (int u = 1; u <= 25; ++u) g.remove(u);
    EXPECT_EQ(g.templateCount(), 15u);
    EXPECT_EQ(g.search(randomFinger(28), kThreshold).userId, 28);
    EXPECT_TRUE(g.add(7, randomFinger(7)).ok());
    EXPECT_EQ(g.search(randomFinger(7), kThreshold).userId, 7);
}

TEST(Gallery, RejectsBadInputAndHandlesEmpty) {
    fp::Gallery g;
    EXPECT_EQ(g.search(randomFinger(1), 0).userId, 0);
    EXPECT_FALSE(g.add(0, randomFinger(1)).ok());
    EXPECT_FALSE(g.add(-5, randomFinger(1)).ok());
    EXPECT_TRUE(g.add(3, fp::Features{}).ok());
    EXPECT_EQ(g.search(fp::Features{}, 0).userId, 0);
    // Minutiae spread wider than the gallery's packed form reaches are refused, not bent into it.
    for (const int far : {4095, 4096}) {
        fp::Features spread = randomFinger(2);
        for (fp::Minutia& m : spread.minutiae) m.y = std::round(m.y);
        spread.otherViews.push_back(spread.minutiae);
        const float top = std::min_element(spread.minutiae.begin(), spread.minutiae.end(),
                                           [](const fp::Minutia& a, const fp::Minutia& b) { return a.y < b.y; })->y;
        spread.otherViews.back()[0].y = top + static_cast<float>(far);
        EXPECT_EQ(g.add(4, spread).ok(), far == 4095) << far << " pixels apart";
    }
    EXPECT_EQ(g.templateCount(), 2u);
}

TEST(Gallery, SearchesRunWhileUsersComeAndGo) {
    fp::Gallery g;
    fill(g, 20, 1);
    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> searchers;
    for (int t = 0; t < 2; ++t)
        searchers.emplace_back([&, t] {
            for (int i = 0; !stop; ++i) {
                const int u = 1 + (i + t) % 10; // users 1..10 are never removed
                if (g.search(randomFinger(static_cast<unsigned>(u)), kThreshold).userId != u) ++wrong;
            }
        });
    for (int round = 0; round < 30; ++round) {
        const int u = 100 + round;
        EXPECT_TRUE(g.add(u, randomFinger(static_cast<unsigned>(u))).ok());
        EXPECT_EQ(g.remove(u), 1u);
    }
    stop = true;
    for (auto& t : searchers) t.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(g.templateCount(), 20u);
}

// A template of several views is one entry, found through any of its views, also after removals have
// compacted the index; its main view alone does not find the press of the other side. Votes alone with a
// shortlist of two: the further view's pairs must rank the template.
TEST(Gallery, FindsATemplateThroughAFurtherView) {
    fp::Gallery::Options votesOnly;
    votesOnly.coarsePool = 0;
    votesOnly.votesOnlyShortlist = 2;
    for (const auto& options : {fp::Gallery::Options{}, votesOnly}) {
        for (const bool withRightView : {true, false}) {
            fp::Gallery g(options);
            for (int u = 1; u <= 40; ++u)
                ASSERT_TRUE(g.add(u, twoSidedTemplate(static_cast<unsigned>(u), withRightView)).ok());
            EXPECT_EQ(g.templateCount(), 40u);
            for (int u = 1; u <= 20; ++u) EXPECT_EQ(g.remove(u), 1u);
            for (int u : {21, 33, 40}) {
                const auto m = g.search(rightSide(static_cast<unsigned>(u)), kThreshold);
                if (withRightView) {
                    EXPECT_EQ(m.userId, u) << "coarse pool " << options.coarsePool;
                    EXPECT_GE(m.score, kThreshold);
                } else {
                    EXPECT_EQ(m.userId, 0) << "coarse pool " << options.coarsePool;
                }
            }
            EXPECT_EQ(g.search(rightSide(7), kThreshold).userId, 0) << "removed";
        }
    }
}

// Each view of a template is tallied on its own: a small patch of a finger whose three views lie at
// different rotations still stands out by its votes among templates of three views (a tally shared by
// the views split its votes over their rotations and measured them against all three views' pairs).
class GalleryVotesPerView : public ::testing::TestWithParam<int> {};

TEST_P(GalleryVotesPerView, FindsAPatchOfAnyView) {
    const int view = GetParam();
    const auto enrolled = [](unsigned seed) {
        fp::Features f = randomFinger(seed, 120);
        f.otherViews = {transformed(f, 60, 10, -5, 2).minutiae, transformed(f, -60, -10, 5, 2).minutiae};
        return f;
    };
    fp::Gallery::Options votesOnly;
    votesOnly.coarsePool = 0;
    votesOnly.votesOnlyShortlist = 1;
    fp::Gallery g(votesOnly);
    for (int u = 1; u <= 300; ++u) ASSERT_TRUE(g.add(u, enrolled(static_cast<unsigned>(u))).ok());
    for (int u : {5, 150, 298}) {
        fp::Features probe = enrolled(static_cast<unsigned>(u));
        if (view > 0) probe.minutiae = probe.otherViews[static_cast<std::size_t>(view - 1)];
        probe.otherViews.clear();
        std::erase_if(probe.minutiae, [](const fp::Minutia& m) { return std::hypot(m.x - 150, m.y - 200) > 55; });
        EXPECT_EQ(g.search(transformed(probe, 25, 10, -10, 8), 1).userId, u) << "view " << view;
    }
}

INSTANTIATE_TEST_SUITE_P(Views, GalleryVotesPerView, ::testing::Values(0, 1, 2));

// A template of several views scores in a search exactly as in a 1:1 comparison of what the gallery keeps
// (minutiae in whole 500 dpi pixels, their qualities in steps, their types): one rule fuses the views'
// scores for both.
TEST(Gallery, ScoresATemplateOfSeveralViewsAsOneToOneDoes) {
    const auto varied = [](fp::Features f) {
        for (std::size_t i = 0; i < f.minutiae.size(); ++i) {
            f.minutiae[i].quality = static_cast<std::uint8_t>(10 + (i * 29) % 91);
            f.minutiae[i].type = static_cast<fp::MinutiaType>((i * 7) % 3);
        }
        return f;
    };
    const auto enrolled = [&](unsigned seed) {
        fp::Features f = varied(transformed(randomFinger(seed), 10, 5, -5, 4));
        f.otherViews = {varied(transformed(randomFinger(seed), -15, -10, 0, 6)).minutiae,
                        varied(transformed(randomFinger(seed), 30, 0, 10, 5)).minutiae};
        return f;
    };
    const auto asKept = [](const fp::Features& f) { return fp::expandMinutiae(fp::compactMinutiae(f)); };
    fp::Gallery g;
    for (int u = 1; u <= 12; ++u) ASSERT_TRUE(g.add(u, enrolled(static_cast<unsigned>(u))).ok());
    for (const int u : {3, 8}) {
        // A small part of the finger, so that the score stays well below the top of the scale.
        fp::Features probe = varied(transformed(randomFinger(static_cast<unsigned>(u)), 5, 10, 10, 7));
        probe.minutiae.resize(12);
        const fp::Features kept = enrolled(static_cast<unsigned>(u));
        std::vector<fp::MatchTemplate> views;
        for (std::size_t v = 0; v < kept.viewCount(); ++v) views.push_back(fp::prepareTemplate(asKept(kept.view(v))));
        const auto m = g.search(probe, 0);
        EXPECT_EQ(m.userId, u);
        EXPECT_EQ(m.score, fp::bestViewScore(fp::prepareTemplate(asKept(probe)), views));
    }
}

// The confirming comparison of a cache reads a user's templates back from the gallery: what a template
// of the byte form holds must come back exactly (each view's minutiae in their order, the resolution),
// whatever the gallery reorders or rescales for its own stages. The most certain 255 of a larger view,
// as the matcher would take them.
struct GivenBack {
    const char* name;
    int dpi;
    std::vector<int> viewSizes;
};

class GalleryGivesBack : public ::testing::TestWithParam<GivenBack> {};

TEST_P(GalleryGivesBack, EachTemplateAsTheByteFormHoldsIt) {
    const GivenBack& c = GetParam();
    fp::Features f;
    f.dpi = c.dpi;
    for (std::size_t v = 0; v < c.viewSizes.size(); ++v) {
        std::vector<fp::Minutia> minutiae;
        for (int i = 0; i < c.viewSizes[v]; ++i) {
            fp::Minutia m = randomFinger(static_cast<unsigned>(100 * v + i), 1).minutiae[0];
            m.quality = static_cast<std::uint8_t>((i * 37) % 101);
            m.type = static_cast<fp::MinutiaType>(i % 3);
            minutiae.push_back(m);
        }
        (v == 0 ? f.minutiae : f.otherViews.emplace_back()) = minutiae;
    }
    const auto stored = fp::decodeTemplate(fp::encodeTemplate(f));
    ASSERT_TRUE(stored.ok());
    fp::Gallery g;
    ASSERT_TRUE(g.add(9, randomFinger(5)).ok());
    ASSERT_TRUE(g.add(4, *stored).ok());
    ASSERT_TRUE(g.add(9, *stored).ok());
    const std::vector<fp::Features> back = g.templatesOf(4);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(g.templatesOf(9).size(), 2u);
    EXPECT_TRUE(g.templatesOf(5).empty());
    EXPECT_EQ(back[0].dpi, c.dpi);
    ASSERT_EQ(back[0].viewCount(), stored->viewCount());
    for (std::size_t v = 0; v < stored->viewCount(); ++v) {
        std::vector<fp::Minutia> want = stored->view(v).minutiae;
        if (want.size() > 255) {
            std::stable_sort(want.begin(), want.end(), [](const fp::Minutia& p, const fp::Minutia& q) { return p.quality > q.quality; });
            want.resize(255);
        }
        const std::vector<fp::Minutia>& got = back[0].view(v).minutiae;
        ASSERT_EQ(got.size(), want.size()) << "view " << v;
        for (std::size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(got[i].x, want[i].x) << "view " << v << " minutia " << i;
            EXPECT_EQ(got[i].y, want[i].y) << "view " << v << " minutia " << i;
            EXPECT_EQ(got[i].angle, want[i].angle) << "view " << v << " minutia " << i;
            EXPECT_EQ(fp::qualityStep(got[i].quality), fp::qualityStep(want[i].quality)) << "view " << v << " minutia " << i;
            EXPECT_EQ(got[i].type, want[i].type) << "view " << v << " minutia " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Templates, GalleryGivesBack,
                         ::testing::Values(GivenBack{"OneView", 500, {40}}, GivenBack{"ThreeViews", 500, {38, 45, 29}},
                                           GivenBack{"OtherResolution", 569, {40, 33}},
                                           GivenBack{"ManyMinutiae", 1000, {300, 12}},
                                           GivenBack{"EmptyMiddleView", 500, {30, 0, 25}}),
                         [](const auto& test) { return std::string(test.param.name); });

} // namespace

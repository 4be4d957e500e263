#include "SyntheticMinutiae.h"
#include "iso/Iso19794.h"
#include "match/Matcher.h"
#include "match/ViewMatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>
#include <fstream>
#include <iterator>
#include <numbers>
#include <random>

namespace {

using fp::testing::randomFinger;
using fp::testing::rightSide;
using fp::testing::transformed;
using fp::testing::twoSidedTemplate;

// Scores in these tests: a true mate must clear 40 (a false-match rate near 1e-4), an unrelated
// finger must stay under 20 (1%); 60 is the seeded 1:N level (1e-6).
constexpr int kMateScore = 40;
constexpr int kStrangerScore = 20;
constexpr int kZoneScore = 60;

TEST(Matcher, SameFingerUnderRotationAndTranslation) {
    struct Case {
        float degrees, dx, dy, bend;
    };
    const Case cases[] = {{0, 0, 0, 0}, {25, 30, -20, 0}, {-60, -40, 15, 0}, {90, 0, 0, 0},
                          {180, 10, 10, 0}, {10, 5, 5, 6}, {-20, 0, 30, 9}};
    const auto a = fp::prepareTemplate(randomFinger(1));
    for (const Case& c : cases) {
        const auto b = fp::prepareTemplate(transformed(randomFinger(1), c.degrees, c.dx, c.dy, c.bend));
        EXPECT_GE(fp::matchScore(a, b), kMateScore) << c.degrees << " deg, bend " << c.bend;
    }
}

TEST(Matcher, UnrelatedFingersScoreLow) {
    const auto a = fp::prepareTemplate(randomFinger(1));
    for (unsigned seed = 2; seed < 12; ++seed)
        EXPECT_LT(fp::matchScore(a, fp::prepareTemplate(randomFinger(seed))), kStrangerScore) << seed;
}

TEST(Matcher, PartialOverlapStillMatches) {
    const fp::Features full = randomFinger(3, 50);
    fp::Features part = transformed(full, 15, -10, 0);
    std::erase_if(part.minutiae, [](const fp::Minutia& m) { return m.y > 230; }); // only the upper part was captured
    ASSERT_GE(part.minutiae.size(), 15u);
    EXPECT_GE(fp::matchScore(fp::prepareTemplate(full), fp::prepareTemplate(part)), kMateScore);
}

// A print with many minutiae (a large sensor, a wet or scarred finger) against a second impression
// that caught half of it and some false minutiae of its own: the minutiae they share must decide,
// however many others each has.
class ManyMinutiae : public ::testing::TestWithParam<int> {};

TEST_P(ManyMinutiae, SharedHalfStillMatches) {
    const int count = GetParam();
    const fp::Features full = randomFinger(7, count);
    fp::Features part = transformed(full, 10, 12, -8, 8);
    std::erase_if(part.minutiae, [](const fp::Minutia& m) { return m.y > 200; });
    // A real second impression finds each shared minutia a little off, and misses some.
    std::mt19937 rng(9);
    std::uniform_real_distribution<float> shift(-3.5f, 3.5f), turn(-0.2f, 0.2f);
    for (fp::Minutia& m : part.minutiae) {
        m.x += shift(rng);
        m.y += shift(rng);
        m.angle = std::fmod(m.angle + turn(rng) + 2 * std::numbers::pi_v<float>, 2 * std::numbers::pi_v<float>);
    }
    for (std::size_t i = part.minutiae.size(); i-- > 0;)
        if (i % 3 == 0) part.minutiae.erase(part.minutiae.begin() + static_cast<std::ptrdiff_t>(i));
    const fp::Features noise = randomFinger(8, count / 2);
    part.minutiae.insert(part.minutiae.end(), noise.minutiae.begin(), noise.minutiae.end());
    // Forty and more shared minutiae are evidence enough for the seeded zone level (1e-6).
    EXPECT_GE(fp::matchScore(fp::prepareTemplate(full), fp::prepareTemplate(part)), kZoneScore);
}

INSTANTIATE_TEST_SUITE_P(Counts, ManyMinutiae, ::testing::Values(80, 120, 160));

// A second impression of a 60-minutia print, turned, moved and stretched, each minutia found a few pixels
// off, sharing `shared` of its minutiae with the first; `spurious` false minutiae (a wet or scarred press)
// lie among them and change every minutia's neighbourhood.
fp::Features sharingImpression(const fp::Features& finger, int shared, int spurious) {
    fp::Features second = transformed(finger, 20, 15, -10, 6);
    std::mt19937 rng(17);
    std::uniform_real_distribution<float> shift(-4.0f, 4.0f), turn(-0.2f, 0.2f);
    for (fp::Minutia& m : second.minutiae) {
        m.x += shift(rng);
        m.y += shift(rng);
        m.angle = std::fmod(m.angle + turn(rng) + 2 * std::numbers::pi_v<float>, 2 * std::numbers::pi_v<float>);
    }
    std::shuffle(second.minutiae.begin(), second.minutiae.end(), rng);
    second.minutiae.resize(static_cast<std::size_t>(shared));
    const fp::Features others = transformed(randomFinger(22, 120), 20, 15, -10);
    const std::size_t wanted = second.minutiae.size() + static_cast<std::size_t>(spurious);
    for (const fp::Minutia& m : others.minutiae) {
        if (second.minutiae.size() >= wanted) break;
        bool spaced = true;
        for (const fp::Minutia& o : second.minutiae) spaced = spaced && std::hypot(o.x - m.x, o.y - m.y) >= 10;
        if (spaced) second.minutiae.push_back(m);
    }
    return second;
}

struct SharedCase {
    int shared, spurious;
    int atLeast; // the score the shared minutiae are worth
};

class SharedMinutiae : public ::testing::TestWithParam<SharedCase> {};

TEST_P(SharedMinutiae, EveryFurtherSharedMinutiaAddsEvidence) {
    const SharedCase c = GetParam();
    const fp::Features finger = randomFinger(21, 60);
    const auto first = fp::prepareTemplate(finger);
    const int score = fp::matchScore(first, fp::prepareTemplate(sharingImpression(finger, c.shared, c.spurious)));
    const int fewer = fp::matchScore(first, fp::prepareTemplate(sharingImpression(finger, c.shared - 8, c.spurious)));
    EXPECT_GE(score, c.atLeast) << "8 fewer shared: " << fewer;
    EXPECT_GT(score, fewer + 3) << "8 more shared minutiae";
}

INSTANTIATE_TEST_SUITE_P(Counts, SharedMinutiae,
                         ::testing::Values(SharedCase{32, 0, 100}, SharedCase{24, 30, kMateScore},
                                           SharedCase{32, 30, kZoneScore}, SharedCase{40, 60, 80}));

// Both prints cover about the same area, so nearly all of their 60 minutiae lie in the common one: the
// mated ones count whole, the others by their quality (a faint minutia the other print lacks is more
// often the extraction's doing than another finger's).
TEST(Matcher, EvidenceCountsTheMinutiaeBothPrintsShare) {
    const auto withQuality = [](fp::Features f, int quality) {
        for (fp::Minutia& m : f.minutiae) m.quality = static_cast<std::uint8_t>(quality);
        return f;
    };
    for (const int quality : {100, 40}) {
        const fp::Features finger = withQuality(randomFinger(21, 60), quality);
        const auto first = fp::prepareTemplate(finger);
        const double weight = quality / 100.0;
        for (const int shared : {16, 32, 48}) {
            const fp::MatchEvidence e =
                fp::matchEvidence(first, fp::prepareTemplate(withQuality(sharingImpression(finger, shared, 60 - shared), quality)));
            EXPECT_GE(e.mated, shared * 5 / 6) << shared; // a few are found too far off
            EXPECT_LE(e.mated, shared + 3) << shared;
            EXPECT_GE(std::min(e.commonA, e.commonB), e.mated + weight * (45 - e.mated) - 1) << shared << ", quality " << quality;
            EXPECT_LE(std::max(e.commonA, e.commonB), e.mated + weight * (60 - e.mated) + 1) << shared << ", quality " << quality;
        }
    }
}

// A ridge broken or joined between two presses turns an ending into a bifurcation, but a true mate keeps
// its type more often than a chance partner does: the same mates weigh more when they keep it, less when
// they all change it, and a print that does not report types (an ISO template may not) counts neither way.
TEST(Matcher, MatesThatKeepTheirTypeWeighMore) {
    fp::Features finger = randomFinger(21, 60);
    for (std::size_t i = 0; i < finger.minutiae.size(); ++i)
        finger.minutiae[i].type = i % 2 ? fp::MinutiaType::Bifurcation : fp::MinutiaType::Ending;
    const auto first = fp::prepareTemplate(finger);
    const fp::Features second = sharingImpression(finger, 32, 10);
    const auto retyped = [&](auto change) {
        fp::Features f = second;
        for (fp::Minutia& m : f.minutiae) m.type = change(m.type);
        return fp::matchEvidence(first, fp::prepareTemplate(f));
    };
    const auto kept = retyped([](fp::MinutiaType t) { return t; });
    const auto changed = retyped([](fp::MinutiaType t) {
        return t == fp::MinutiaType::Ending ? fp::MinutiaType::Bifurcation : fp::MinutiaType::Ending;
    });
    const auto unreported = retyped([](fp::MinutiaType) { return fp::MinutiaType::Other; });
    for (const auto* e : {&kept, &changed, &unreported}) ASSERT_EQ(e->mated, kept.mated); // types do not decide mating
    EXPECT_EQ(kept.sameType + kept.otherType, kept.mated);
    EXPECT_GE(kept.sameType, kept.mated * 3 / 4);
    EXPECT_EQ(changed.sameType, kept.otherType);
    EXPECT_EQ(unreported.sameType + unreported.otherType, 0);
    EXPECT_GT(fp::similarityOf(kept), fp::similarityOf(unreported));
    EXPECT_GT(fp::similarityOf(unreported), fp::similarityOf(changed));
}

// A second impression whose every minutia lies `offset` pixels from its place and turned by `turn`.
struct FitCase {
    float offset, turn;
};

class MateFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(MateFit, TellsHowFarTheMatesLieFromTheirPlace) {
    const FitCase c = GetParam();
    const fp::Features finger = randomFinger(31, 50);
    fp::Features second = transformed(finger, 25, 30, -15);
    constexpr float twoPi = 2 * std::numbers::pi_v<float>;
    for (std::size_t i = 0; i < second.minutiae.size(); ++i) {
        fp::Minutia& m = second.minutiae[i];
        const float towards = 2.4f * static_cast<float>(i); // directions spread evenly, so the prints stay aligned
        m.x += c.offset * std::cos(towards);
        m.y += c.offset * std::sin(towards);
        m.angle = std::fmod(m.angle + (i % 2 ? c.turn : -c.turn) + twoPi, twoPi);
    }
    const fp::MatchEvidence e = fp::matchEvidence(fp::prepareTemplate(finger), fp::prepareTemplate(second));
    EXPECT_GE(e.mated, 45);
    EXPECT_NEAR(e.fit.offset, c.offset, 1.0);
    EXPECT_NEAR(e.fit.turn, c.turn, 0.02);
    EXPECT_GE(e.fit.reach, 8.0f); // the tolerance grows away from where the prints agree
}

INSTANTIATE_TEST_SUITE_P(Offsets, MateFit, ::testing::Values(FitCase{0, 0}, FitCase{3, 0.05f}, FitCase{6, 0.15f}));

// The alignment kept with the evidence carries the first print's minutiae onto their partners in the
// second, whatever the turn and shift between the presses.
TEST(Matcher, EvidenceKeepsTheAlignmentThatMatedTheMinutiae) {
    struct Case {
        float degrees, dx, dy;
    };
    const Case cases[] = {{0, 0, 0}, {30, 40, -25}, {-75, -20, 60}, {170, 15, 10}};
    const auto first = fp::prepareTemplate(randomFinger(41, 50));
    for (const Case& c : cases) {
        const auto second = fp::prepareTemplate(transformed(randomFinger(41, 50), c.degrees, c.dx, c.dy));
        const fp::MatchEvidence e = fp::matchEvidence(first, second);
        const float co = std::cos(e.alignment.rotation), si = std::sin(e.alignment.rotation);
        int landed = 0;
        for (const fp::PreparedMinutia& m : first.allMinutiae()) {
            const float x = co * m.x - si * m.y + e.alignment.tx, y = si * m.x + co * m.y + e.alignment.ty;
            for (const fp::PreparedMinutia& o : second.allMinutiae())
                if (std::hypot(x - o.x, y - o.y) < 2.0f) {
                    ++landed;
                    break;
                }
        }
        EXPECT_GE(landed, 48) << c.degrees << " deg";
    }
}

TEST(Matcher, ResolutionIsNormalised) {
    const fp::Features at500 = randomFinger(4);
    fp::Features at1000 = at500;
    at1000.dpi = 1000;
    for (fp::Minutia& m : at1000.minutiae) {
        m.x *= 2;
        m.y *= 2;
    }
    EXPECT_GE(fp::matchScore(fp::prepareTemplate(at500), fp::prepareTemplate(at1000)), kMateScore);
}

TEST(Matcher, DegenerateTemplatesGiveZero) {
    fp::Features none;
    fp::Features one = randomFinger(5, 1);
    fp::Features nan = randomFinger(6);
    nan.minutiae[0].x = std::numeric_limits<float>::quiet_NaN();
    const auto full = fp::prepareTemplate(randomFinger(5));
    EXPECT_EQ(fp::matchScore(fp::prepareTemplate(none), full), 0);
    EXPECT_EQ(fp::matchScore(full, fp::prepareTemplate(one)), 0);
    EXPECT_EQ(fp::matchScore(fp::prepareTemplate(none), fp::prepareTemplate(none)), 0);
    EXPECT_GE(fp::matchScore(fp::prepareTemplate(nan), fp::prepareTemplate(randomFinger(6))), kMateScore);
    // One minutia beyond float range once scaled to 500 dpi: the others still match.
    fp::Features far = randomFinger(6), near = randomFinger(6);
    far.dpi = near.dpi = 250;
    far.minutiae[0].x = 3e38f;
    EXPECT_GE(fp::matchScore(fp::prepareTemplate(far), fp::prepareTemplate(near)), kMateScore);
}

TEST(Matcher, OversizedTemplatesAreBounded) {
    fp::Features crowd = randomFinger(7, 40);
    for (fp::Minutia& m : crowd.minutiae) m.quality = 90;
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> pos(0, 300), turn(0, 6.2f);
    for (int i = 0; i < 70000; ++i) crowd.minutiae.push_back({pos(rng), pos(rng), turn(rng), fp::MinutiaType::Other, 1});
    const auto prepared = fp::prepareTemplate(crowd);
    EXPECT_LE(prepared.size(), fp::MatchTemplate::kMaxMinutiae);
    // The most certain minutiae are the ones kept, so the finger still matches itself.
    EXPECT_GE(fp::matchScore(prepared, fp::prepareTemplate(randomFinger(7, 40))), kMateScore);
}

TEST(Matcher, ScoreScaleIsMonotonicFromZero) {
    EXPECT_EQ(fp::scoreFromSimilarity(0.0), 0);
    EXPECT_EQ(fp::scoreFromSimilarity(-1.0), 0);
    EXPECT_EQ(fp::scoreFromSimilarity(std::numeric_limits<double>::quiet_NaN()), 0);
    int previous = 0;
    for (double s = 0.001; s <= 1.0; s += 0.001) {
        const int score = fp::scoreFromSimilarity(s);
        EXPECT_GE(score, previous) << s;
        previous = score;
    }
    EXPECT_GE(previous, 100); // identical prints are far beyond the strictest setting
}

TEST(Matcher, RealImpressionsOfOneFingerBeatOtherFingers) {
    const std::filesystem::path root = std::filesystem::path(TAVO_FINGERPRINTS_DIR) / "iso19794-2/fvc2002";
    if (!std::filesystem::is_directory(root)) GTEST_SKIP() << "no ISO templates at " << root;
    auto load = [&](const char* set, const char* name) {
        std::ifstream in(root / set / name, std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        auto f = fp::importIso19794(bytes);
        EXPECT_TRUE(f.ok()) << set << "/" << name;
        return fp::prepareTemplate(f.ok() ? *f : fp::Features{});
    };
    for (const char* set : {"DB1_B", "DB2_B", "DB3_B", "DB4_B"}) {
        const auto a = load(set, "103_1.iso"), b = load(set, "103_2.iso"), other = load(set, "104_1.iso");
        const int genuine = fp::matchScore(a, b);
        EXPECT_GT(genuine, fp::matchScore(a, other)) << set;
        EXPECT_GT(genuine, fp::matchScore(b, other)) << set;
        EXPECT_LT(fp::matchScore(a, other), kStrangerScore) << set;
    }
}

// A probe that only a further view shares is matched through it, at the best view's score lowered by
// what the further views add to the chance of a false match.
TEST(ViewMatch, ThePressOfAnotherSideIsMatchedThroughItsView) {
    for (const unsigned seed : {11u, 12u, 13u}) {
        const auto probe = fp::prepareTemplate(rightSide(seed));
        const auto mainOnly = fp::prepareViews(twoSidedTemplate(seed, false));
        const auto both = fp::prepareViews(twoSidedTemplate(seed));
        ASSERT_EQ(mainOnly.size(), 1u);
        ASSERT_EQ(both.size(), 2u);
        EXPECT_LT(fp::bestViewScore(probe, mainOnly), kStrangerScore) << seed;
        const int best = std::max(fp::matchScore(probe, both[0]), fp::matchScore(probe, both[1]));
        EXPECT_EQ(fp::bestViewScore(probe, both), best - 3) << seed;
        EXPECT_GE(fp::bestViewScore(probe, both), kMateScore) << seed;
        // Symmetric: the views may be on either side.
        EXPECT_EQ(fp::bestViewScore(both, std::span(&probe, 1)), best - 3) << seed;
    }
    EXPECT_EQ(fp::bestViewScore(fp::prepareTemplate(rightSide(11)), {}), 0);
}

// A probe that agrees with every view of its finger is not charged for the views it could have met by
// chance: it keeps about the mean of its two best scores, the second at half weight.
TEST(ViewMatch, AProbeAgreeingWithSeveralViewsKeepsTheirMean) {
    for (const unsigned seed : {21u, 22u, 23u}) {
        fp::Features enrolled = transformed(randomFinger(seed), 10, 5, -5, 4);
        enrolled.otherViews = {transformed(randomFinger(seed), -15, -10, 0, 6).minutiae,
                               transformed(randomFinger(seed), 30, 0, 10, 5).minutiae};
        const auto views = fp::prepareViews(enrolled);
        ASSERT_EQ(views.size(), 3u);
        const auto probe = fp::prepareTemplate(transformed(randomFinger(seed), 5, 10, 10, 7));
        std::vector<int> scores;
        for (const auto& view : views) scores.push_back(fp::matchScore(probe, view));
        std::ranges::sort(scores, std::greater<>());
        ASSERT_GE(scores[1], kMateScore) << seed;
        const int fused = fp::bestViewScore(probe, views);
        EXPECT_GT(fused, scores[0] - 5) << seed;
        EXPECT_LE(fused, scores[0]) << seed; // never more than its best view
    }
}

TEST(ViewMatch, FusedScoreStandsForTheFalseMatchesOfOneComparison) {
    struct Case {
        std::vector<int> scores;
        int fused;
    };
    const Case cases[] = {
        {{}, 0},           {{50}, 50},          {{50, 0}, 47},        {{50, 0, 0}, 45},
        {{0, 0, 50}, 45},  {{50, 50, 0}, 49},   {{50, 44, 10}, 47},   {{10, 50, 44}, 47},
        {{50, 35, 35}, 45}, {{50, 0, 0, 0, 0, 0, 0, 0, 0}, 40}, {{4, 0, 0}, 1}, {{0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (int s : c.scores) shown += std::to_string(s) + " ";
        EXPECT_EQ(fp::fusedViewScore(c.scores), c.fused) << shown;
    }
}

} // namespace
